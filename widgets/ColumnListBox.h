// Borderless display list that flows its lines down columns, newspaper style, and turns its
// pages by itself when the lines do not fit; pages of extra lines under a heading may follow.
#pragma once

#include "widgets/ListPaging.h"

#include <QHash>
#include <QListView>
#include <QStringList>

class QLabel;
class QStringListModel;
class QTimer;
class ColumnListDelegate;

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
    // Where the mark is drawn, in viewport coordinates; empty with one page.
    QRect markRect() const;
    // Small type of the mark. Default: the list's font at three quarters of its size.
    void setMarkFont(const QFont& font);
    void setPageInterval(int milliseconds);
    int pageInterval() const;
    bool isTurning() const;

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
    void updatePaging();
    void showPage();
    int lineWidth(const QString& line);
    void measureExtraLines();
    QFont markFont() const;

    QStringListModel* m_lines;
    QStringListModel* m_page;
    ColumnListDelegate* m_delegate;
    QTimer* m_turn;
    ListPaging m_paging;
    QHash<QString, int> m_widths;
    int m_widest = 1;
    QString m_heading;
    QStringList m_extraLines;
    QList<int> m_extraStops; // where the extra lines' fields end
    QLabel* m_headingLabel;
    QFont m_markFont;
    bool m_ownMarkFont = false;
    QString m_placeholder;
};
