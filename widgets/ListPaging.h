// Pages of a list shown in columns, without a widget: how many columns and rows fit, which
// lines each page holds and where each goes, and which page is shown.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The list's own lines come first; lines of a second kind (extra lines) may follow on pages of
// their own, each of those pages headed by a heading one line high, their columns as wide as
// the widest extra line. Every page is counted by the page mark.
//
// Given the width of each line (setLineWidths), the pages are fitted to their lines: filled
// in list order, each page's columns as wide as the widest line on that page plus the gap, the
// lines spread evenly over as few pages as hold them (and the extra lines over theirs), so no
// page is left with a few lines after full ones. That way goes with a cue row (setCueHeight):
// no corner is kept free for a mark.
class ListPaging
{
public:
    // The area the lines go into, the height of one line, the width the widest line needs and
    // the least gap between two columns.
    void setArea(const QSize& area);
    void setLineHeight(int height);
    void setLineWidth(int widest);
    // The width of every line, in list order; sets the line count too and fits the pages to
    // their lines (see above). setLineWidth(), and setLineCount() with another count, go back
    // to columns of one width.
    void setLineWidths(const QList<int>& widths);
    bool fitsPages() const { return m_fitted; }
    void setGap(int gap);
    // The size the page mark takes in the bottom-right corner while there is more than one
    // page; the lines leave it free.
    void setMarkSize(const QSize& size);
    // A page cue row instead of the corner mark: while there is more than one page, the
    // area's bottom `height` pixels over its whole width hold the cue and the lines go above
    // it. 0 (the default): the corner mark.
    void setCueHeight(int height);
    int cueHeight() const { return m_cue; }
    // Whether the last page of each kind (the lines', the extra lines') shares its lines out
    // evenly over the columns, the first columns taking one more where they do not divide,
    // instead of filling each column before the next. Off by default.
    void setSpreadLastPage(bool spread);

    // The number of lines. The page shown stays when it still exists, else the last page is.
    void setLineCount(int count);
    int lineCount() const { return m_lines; }
    // The extra lines and the width the widest of them needs; none by default.
    void setExtraLines(int count, int widest);
    int extraLineCount() const { return m_extra; }

    // Of the page shown: lines per column, columns per page and the distance from one column to
    // the next (the area's width shared evenly, so spare width widens the gaps; with fitted
    // pages the widest line of the page plus the gap, at most the area's width).
    int rows() const;
    int columns() const;
    int pitch() const;
    // Lines of a full page of its kind: every cell (under the heading on an extra page), less
    // the corner the page mark takes when paging. With fitted pages, the cells of the page
    // shown.
    int capacity() const;
    int pageCount() const;
    // Pages of the list's own lines: none when it has none but there are extra lines, else
    // at least one. The extra pages follow them.
    int listPageCount() const;
    bool onExtraPage() const { return m_page >= listPageCount(); }

    int page() const { return m_page; }
    void setPage(int page);
    // The next page, after the last the first again. Returns whether the page changed.
    bool nextPage();

    // The lines of the page shown: the first one's index (among the extra lines on an extra
    // page) and how many.
    int firstLine() const;
    int linesOnPage() const;
    // Top-left corner of the n-th line of the page shown, in area coordinates: down each
    // column, then on to the next.
    QPoint position(int lineOnPage) const;
    // How many lines each column of the page shown holds, from the first column; columns
    // left empty are not listed.
    QList<int> columnLines() const;
    // Where the heading goes on an extra page: the area's top line, its whole width; empty on
    // the list's own pages (and when the area holds a single line).
    QRect headingRect() const;
    // Where the page mark goes (the cue row with a cue height); empty with a single page.
    QRect markRect() const;
    // "第 2/4 页" for the second of four pages; empty with a single page.
    QString markText() const;

private:
    struct Shape
    {
        int top = 0; // the first line's distance from the area's top
        int rows = 1;
        int columns = 1;
        int capacity = 1;
    };
    Shape shape(bool extra) const;
    Shape shown() const;
    int allRows() const;
    // Rows over the area's height, less the cue row while paging.
    int pageRows(bool paging) const;
    int headingRows() const;
    int columnsFor(int width) const;
    bool paged() const;
    int cornerRows(int sectionRows) const;
    int pagesOf(int lines, const Shape& s) const;
    void clampPage();

    // A page of fitted pages: its first line (among the extra lines on an extra page), its
    // lines, columns and pitch.
    struct Page
    {
        bool extra = false;
        int first = 0;
        int count = 0;
        int columns = 1;
        int pitch = 1;
    };
    void fitPages();
    // The most lines from `first` on that one page of `rows` rows holds, its columns as wide as
    // the widest of them.
    int mostOnPage(int first, int rows) const;
    // Lines shared out evenly over the fewest pages that hold them.
    void spreadPages(bool extra, int lines, int rows);
    Page pageOf(bool extra, int first, int count, int rows) const;
    const Page& fittedPage() const { return m_pages.at(m_page); }

    QSize m_area;
    int m_lineHeight = 1;
    int m_widest = 1;
    int m_gap = 0;
    QSize m_mark;
    int m_lines = 0;
    int m_extra = 0;
    int m_extraWidest = 1;
    int m_page = 0;
    int m_cue = 0;
    bool m_spread = false;
    bool m_fitted = false;
    QList<int> m_widths;
    QList<Page> m_pages; // with fitted pages: every page, the list's first
};
