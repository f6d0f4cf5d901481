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
    m_fitted = false;
    clampPage();
}

void ListPaging::setLineWidths(const QList<int>& widths)
{
    m_widths = widths;
    m_lines = int(widths.size());
    m_widest = 1;
    for (int& w : m_widths) {
        w = std::max(1, w);
        m_widest = std::max(m_widest, w);
    }
    m_fitted = true;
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
    if (m_lines != m_widths.size())
        m_fitted = false;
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
    if (m_fitted)
        return mostOnPage(0, allRows()) < m_lines;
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

ListPaging::Shape ListPaging::shown() const
{
    if (!m_fitted)
        return shape(onExtraPage());
    const Page& page = fittedPage();
    Shape s;
    const int rows = pageRows(paged());
    const int heading = page.extra && rows > 1 ? 1 : 0;
    s.top = heading * m_lineHeight;
    s.rows = rows - heading;
    s.columns = page.columns;
    s.capacity = s.rows * s.columns;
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
    if (m_fitted)
        return fittedPage().pitch;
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
    if (m_fitted) {
        return int(std::count_if(
            m_pages.cbegin(), m_pages.cend(), [](const Page& page) { return !page.extra; }));
    }
    if (m_lines == 0)
        return m_extra > 0 ? 0 : 1;
    return pagesOf(m_lines, shape(false));
}

int ListPaging::pageCount() const
{
    if (m_fitted)
        return int(m_pages.size());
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
    if (m_fitted)
        return fittedPage().first;
    const int listPages = listPageCount();
    if (m_page >= listPages)
        return (m_page - listPages) * shape(true).capacity;
    return m_page * shape(false).capacity;
}

int ListPaging::linesOnPage() const
{
    if (m_fitted)
        return fittedPage().count;
    const int count = onExtraPage() ? m_extra : m_lines;
    return std::clamp(count - firstLine(), 0, capacity());
}

QList<int> ListPaging::columnLines() const
{
    const Shape s = shown();
    const int lines = linesOnPage();
    if (m_fitted) {
        // A fitted page has just the columns its lines need: filled in turn, or shared out
        // evenly, the first columns taking one more where they do not divide.
        QList<int> counts;
        int left = lines;
        for (int c = 0; c < s.columns && left > 0; ++c) {
            const int take
                = m_spread ? (left + s.columns - c - 1) / (s.columns - c) : std::min(left, s.rows);
            counts.append(std::min(take, s.rows));
            left -= counts.constLast();
        }
        return counts;
    }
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

int ListPaging::mostOnPage(int first, int rows) const
{
    // Column by column while the columns, each as wide as the widest line so far, fit the
    // area; the first column always goes on, however wide.
    int widest = 0;
    int taken = 0;
    int columns = 0;
    const int width = m_area.width();
    while (first + taken < m_lines) {
        const int end = std::min(m_lines, first + taken + rows);
        int w = widest;
        for (int i = first + taken; i < end; ++i)
            w = std::max(w, m_widths.at(i));
        if (columns > 0 && (columns + 1) * (w + m_gap) - m_gap > width)
            break;
        widest = w;
        ++columns;
        taken = end - first;
    }
    return taken;
}

ListPaging::Page ListPaging::pageOf(bool extra, int first, int count, int rows) const
{
    Page page;
    page.extra = extra;
    page.first = first;
    page.count = count;
    page.columns = std::max(1, (count + rows - 1) / rows);
    int widest = m_extraWidest;
    if (!extra) {
        widest = 1;
        for (int i = first; i < first + count; ++i)
            widest = std::max(widest, m_widths.at(i));
    }
    page.pitch = std::clamp(widest + m_gap, 1, std::max(1, m_area.width()));
    return page;
}

void ListPaging::spreadPages(bool extra, int lines, int rows)
{
    const int perPage = rows * columnsFor(m_extraWidest);
    auto most = [&](int first) {
        return extra ? std::min(lines - first, perPage) : mostOnPage(first, rows);
    };
    // The fewest pages: each filled as far as it goes.
    int pages = 0;
    for (int first = 0; first < lines; first += most(first))
        ++pages;
    auto append = [&](const QList<int>& sizes) {
        int first = 0;
        for (const int size : sizes) {
            m_pages.append(pageOf(extra, first, size, rows));
            first += size;
        }
    };

    // As many pages with the lines shared out: each takes its even share of what is left. Where
    // every page holds as many lines, that is all.
    QList<int> sizes;
    int first = 0;
    for (int p = 0; p < pages && first < lines; ++p) {
        const int share = (lines - first + pages - p - 1) / (pages - p);
        if (most(first) < share)
            break;
        sizes.append(share);
        first += share;
    }
    if (first >= lines) {
        append(sizes);
        return;
    }

    // Pages of wide lines hold fewer: no page takes more than the least cap that still needs no
    // more pages, then neighbours even out where the one that takes lines holds them.
    auto capped = [&](int cap) {
        QList<int> taken;
        for (int at = 0; at < lines;) {
            taken.append(std::min(cap, most(at)));
            at += taken.constLast();
        }
        return taken;
    };
    int low = (lines + pages - 1) / pages;
    int high = lines;
    while (low < high) {
        const int cap = (low + high) / 2;
        if (capped(cap).size() <= pages)
            high = cap;
        else
            low = cap + 1;
    }
    sizes = capped(low);
    auto startOf = [&](qsizetype page) {
        int at = 0;
        for (qsizetype i = 0; i < page; ++i)
            at += sizes.at(i);
        return at;
    };
    for (qsizetype pass = 0; pass <= sizes.size(); ++pass) {
        bool moved = false;
        for (qsizetype i = sizes.size() - 1; i > 0; --i) {
            const int before = sizes.at(i - 1);
            const int after = sizes.at(i);
            if (std::abs(before - after) <= 1)
                continue;
            // Half the difference, or as much of it as the page taking the lines holds.
            const int start = startOf(i - 1);
            for (int k = std::abs(before - after) / 2; k > 0; --k) {
                const int newBefore = before > after ? before - k : before + k;
                const int newAfter = before + after - newBefore;
                if (most(start) >= newBefore && most(start + newBefore) >= newAfter) {
                    sizes[i - 1] = newBefore;
                    sizes[i] = newAfter;
                    moved = true;
                    break;
                }
            }
        }
        if (!moved)
            break;
    }
    append(sizes);
}

void ListPaging::fitPages()
{
    m_pages.clear();
    const int rows = pageRows(paged());
    if (m_lines > 0)
        spreadPages(false, m_lines, rows);
    if (m_extra > 0)
        spreadPages(true, m_extra, rows > 1 ? rows - 1 : rows);
    if (m_pages.isEmpty())
        m_pages.append(pageOf(false, 0, 0, rows));
}

void ListPaging::clampPage()
{
    if (m_fitted)
        fitPages();
    m_page = std::clamp(m_page, 0, pageCount() - 1);
}
