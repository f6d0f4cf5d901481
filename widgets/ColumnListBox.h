// Borderless display list that flows its lines down columns, newspaper style, and turns its
// pages by itself when the lines do not fit; pages of extra lines under a heading may follow.
#pragma once

#include "widgets/ListPaging.h"
#include "widgets/ListTypeFit.h"

#include <QHash>
#include <QListView>
#include <QStringList>

#include <optional>

class QLabel;
class QStringListModel;
class QTimer;
class ColumnListDelegate;
class PageCue;

class ColumnListBox : public QListView
{
    Q_OBJECT

public:
    // Time a page stays before the next one shows.
    static constexpr int DefaultPageInterval = 8000;

    explicit ColumnListBox(QWidget* parent = nullptr);

    // Every line of the list; the view shows the lines of the current page. Replacing the
    // lines keeps the page shown when it still exists.
    void setLines(const QStringList& lines);
    void addLine(const QString& line);
    void clear();

    int lineCount() const;
    QStringList lines() const;
    // The lines of the page shown, in their order (extra lines on an extra page).
    QStringList pageLines() const;

    // The model of every line (the one setLines() fills).
    QStringListModel* lineModel() const { return m_lines; }

    // Extra pages after those of the lines: each headed by the heading on the list's top line,
    // then the extra lines in columns of their own width, in the list's type. An extra line's
    // fields split by tabs line up across the lines: the first from the left, each other one
    // right-aligned at a stop one em after the widest of the field before. When the list has no
    // lines of its own, only the extra pages show. No extra lines: no extra pages.
    void setExtraPages(const QString& heading, const QStringList& lines);
    QString extraHeading() const { return m_heading; }
    QStringList extraLines() const { return m_extraLines; }
    bool onExtraPage() const { return m_paging.onExtraPage(); }
    // The heading shown: the extra pages' on one of them, else empty.
    QString headingText() const;

    // Height of one line in pixels; design value 22.
    void setItemHeight(int height);
    int itemHeight() const;

    // Type for a hall: the list takes the largest pixel size of the range at which its own
    // lines fit in range.maxPages pages (the extra pages not counted), the line height in
    // proportion; the extra pages and their heading show in the same type. While paging, a
    // page cue row under the lines shows a mark per page and "第 n/m 页" in that type, in place
    // of the small corner mark; the last page shares its lines out evenly over its columns.
    // The size follows the lines and the list's size, never the page shown.
    void setTypeFit(const ListTypeFit::Range& range);
    bool fitsType() const { return m_fit.has_value(); }
    // With a type fit the pages are fitted to their lines (ListPaging::setLineWidths): each
    // page's columns as wide as its widest line plus the gap, the lines spread evenly over the
    // pages.
    // The page cue (hidden while there is a single page or no type fit).
    const PageCue* pageCue() const { return m_cue; }
    // How many lines each column of the page shown holds, from the first column.
    QList<int> columnLines() const { return m_paging.columnLines(); }

    // Lines that fit in one column at the current height (at least 1), and columns on a page:
    // as many as fit lines as wide as the widest one, a gap of one em between them. Both of the
    // page shown: an extra page has a row less, for its heading.
    int rowsPerColumn() const;
    int columnsPerPage() const;

    // Paging: the page shown (from 0), the number of pages (the extra ones included) and the
    // mark in the bottom-right corner ("第 2/4 页", empty with one page).
    int page() const;
    int pageCount() const;
    void setPage(int page);
    void nextPage();
    QString markText() const;
    // Where the mark is drawn, in viewport coordinates; empty with one page. With a type fit,
    // the cue row under the viewport.
    QRect markRect() const;
    // Small type of the mark. Default: the list's font at three quarters of its size.
    void setMarkFont(const QFont& font);
    void setPageInterval(int milliseconds);
    int pageInterval() const;
    bool isTurning() const;

    // A line with a second field (what follows its first run of two or more blanks after text,
    // an absentee's department) takes at most this share of the list's width, so that columns
    // of that share fit side by side: a longer one is measured to that share and its field cut
    // with "…" at its column's edge (the text before the field never), so one long line cannot
    // narrow every column. 0 (the default): lines are only cut at the list's width.
    void setSecondFieldShare(double share);
    double secondFieldShare() const { return m_fieldShare; }

    // A text shown where the first line would be while the list is empty; empty for none.
    void setPlaceholderText(const QString& text);
    QString placeholderText() const { return m_placeholder; }

signals:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void linesChanged();
    // With a type fit: sets the fitted type and line height; true when the font changed (its
    // change event has then measured and paged anew).
    bool applyTypeFit();
    void updatePaging();
    void showPage();
    int lineWidth(const QString& line);
    // A line's width in the type of the metrics, its second field held to its share.
    int measuredWidth(const QFontMetrics& metrics, int pixelSize, const QString& line) const;
    void measureExtraLines();
    QFont markFont() const;

    QStringListModel* m_lines;
    QStringListModel* m_page;
    ColumnListDelegate* m_delegate;
    QTimer* m_turn;
    ListPaging m_paging;
    QHash<QString, int> m_widths;
    int m_widest = 1;
    QList<int> m_lineWidths; // of every line, in order, at the list's type
    double m_fieldShare = 0;
    QString m_heading;
    QStringList m_extraLines;
    QList<int> m_extraStops; // where the extra lines' fields end
    QLabel* m_headingLabel;
    PageCue* m_cue;
    std::optional<ListTypeFit> m_fit;
    QStringList m_pageLines; // the page shown; the view's model may hold blanks among them
    QFont m_markFont;
    bool m_ownMarkFont = false;
    QString m_placeholder;
};
