// Pages of a list shown in columns, without a widget: how many columns and rows fit, which
// lines each page holds and where each goes, and which page is shown.
#include "widgets/ListPaging.h"

#include <algorithm>

void ListPaging::setArea(const QSize& area)
{
    m_area = area;
    clampPage();
}

void ListPaging::setLineHeight(int height)
{
    m_lineHeight = std::max(1, height);
    clampPage();
}

void ListPaging::setLineWidth(int widest)
{
    m_widest = std::max(1, widest);
    clampPage();
}

void ListPaging::setGap(int gap)
{
    m_gap = std::max(0, gap);
    clampPage();
}

void ListPaging::setMarkSize(const QSize& size)
{
    m_mark = size;
    clampPage();
}

void ListPaging::setCueHeight(int height)
{
    m_cue = std::max(0, height);
    clampPage();
}

void ListPaging::setSpreadLastPage(bool spread)
{
    m_spread = spread;
}

void ListPaging::setLineCount(int count)
{
    m_lines = std::max(0, count);
    clampPage();
}

void ListPaging::setExtraLines(int count, int widest)
{
    m_extra = std::max(0, count);
    m_extraWidest = std::max(1, widest);
    clampPage();
}

int ListPaging::allRows() const
{
    return std::max(1, m_area.height() / m_lineHeight);
}

int ListPaging::pageRows(bool paging) const
{
    const int cue = paging ? m_cue : 0;
    return std::max(1, (m_area.height() - cue) / m_lineHeight);
}

int ListPaging::headingRows() const
{
    // An area of a single line has no room for a heading above the lines.
    return allRows() > 1 ? 1 : 0;
}

int ListPaging::columnsFor(int width) const
{
    // n columns need n widths and n - 1 gaps; a line wider than the area still gets one.
    return std::max(1, (m_area.width() + m_gap) / (width + m_gap));
}

bool ListPaging::paged() const
{
    if (m_lines > 0 && m_extra > 0)
        return true;
    if (m_extra > 0)
        return m_extra > (allRows() - headingRows()) * columnsFor(m_extraWidest);
    return m_lines > allRows() * columnsFor(m_widest);
}

int ListPaging::cornerRows(int sectionRows) const
{
    if (m_cue > 0)
        return 0; // the cue has a row of its own

    // The mark sits in the last column's bottom rows, partly in what is left below the rows.
    const int below = m_area.height() - allRows() * m_lineHeight;
    const int needed = m_mark.height() - below;
    if (needed <= 0)
        return 0;
    return std::min(sectionRows, (needed + m_lineHeight - 1) / m_lineHeight);
}

ListPaging::Shape ListPaging::shape(bool extra) const
{
    Shape s;
    const bool paging = paged();
    const int widest = extra ? m_extraWidest : m_widest;
    const int rows = pageRows(paging);
    // An area of a single line has no room for a heading above the lines.
    const int heading = extra && rows > 1 ? 1 : 0;
    s.top = heading * m_lineHeight;
    s.rows = rows - heading;
    // While paging with the corner mark, a column is at least as wide as the mark, so the mark
    // in the last column's corner never reaches into the column before it.
    const bool corner = paging && m_cue == 0;
    s.columns = columnsFor(corner ? std::max(widest, m_mark.width()) : widest);
    const int cells = s.rows * s.columns;
    s.capacity = paging ? std::max(1, cells - cornerRows(s.rows)) : cells;
    return s;
}

int ListPaging::rows() const
{
    return shown().rows;
}

int ListPaging::columns() const
{
    return shown().columns;
}

int ListPaging::pitch() const
{
    return std::max(1, m_area.width() / columns());
}

int ListPaging::capacity() const
{
    return shown().capacity;
}

int ListPaging::pagesOf(int lines, const Shape& s) const
{
    return (lines + s.capacity - 1) / s.capacity;
}

int ListPaging::listPageCount() const
{
    if (m_lines == 0)
        return m_extra > 0 ? 0 : 1;
    return pagesOf(m_lines, shape(false));
}

int ListPaging::pageCount() const
{
    return listPageCount() + (m_extra > 0 ? pagesOf(m_extra, shape(true)) : 0);
}

void ListPaging::setPage(int page)
{
    m_page = page;
    clampPage();
}

bool ListPaging::nextPage()
{
    const int pages = pageCount();
    const int next = (m_page + 1) % pages;
    const bool changed = next != m_page;
    m_page = next;
    return changed;
}

int ListPaging::firstLine() const
{
    const int listPages = listPageCount();
    if (m_page >= listPages)
        return (m_page - listPages) * shape(true).capacity;
    return m_page * shape(false).capacity;
}

int ListPaging::linesOnPage() const
{
    const int count = onExtraPage() ? m_extra : m_lines;
    return std::clamp(count - firstLine(), 0, capacity());
}

QList<int> ListPaging::columnLines() const
{
    const Shape s = shown();
    const int lines = linesOnPage();
    // The last column gives up the mark's corner rows (the full page's capacity is less than
    // its cells by just those).
    const int lastRows = s.rows - (s.rows * s.columns - s.capacity);
    auto room = [&](int column) { return column == s.columns - 1 ? lastRows : s.rows; };
    QList<int> counts(s.columns, 0);
    if (!m_spread || lines >= s.capacity) {
        int left = lines;
        for (int c = 0; c < s.columns && left > 0; ++c) {
            counts[c] = std::min(left, room(c));
            left -= counts.at(c);
        }
    } else {
        // From the last column back, each takes its even share of what is left (rounded
        // down, within its room), so the first columns take the ones over.
        int left = lines;
        for (int c = s.columns - 1; c >= 0; --c) {
            counts[c] = std::min(room(c), left / (c + 1));
            left -= counts.at(c);
        }
    }
    while (!counts.isEmpty() && counts.constLast() == 0)
        counts.removeLast();
    return counts;
}

QPoint ListPaging::position(int lineOnPage) const
{
    const Shape s = shown();
    int column = 0;
    int row = lineOnPage;
    const QList<int> counts = columnLines();
    while (column < counts.size() - 1 && row >= counts.at(column))
        row -= counts.at(column++);
    return QPoint(column * pitch(), s.top + row * m_lineHeight);
}

QRect ListPaging::headingRect() const
{
    if (!onExtraPage() || shown().top == 0)
        return {};
    return QRect(0, 0, m_area.width(), m_lineHeight);
}

QRect ListPaging::markRect() const
{
    if (pageCount() <= 1)
        return {};
    if (m_cue > 0)
        return QRect(0, m_area.height() - m_cue, m_area.width(), m_cue);
    return QRect(
        QPoint(m_area.width() - m_mark.width(), m_area.height() - m_mark.height()), m_mark);
}

QString ListPaging::markText() const
{
    if (pageCount() <= 1)
        return {};
    return QStringLiteral("第 %1/%2 页").arg(m_page + 1).arg(pageCount());
}

void ListPaging::clampPage()
{
    m_page = std::clamp(m_page, 0, pageCount() - 1);
}
