// The largest type a paged list can take and still show all its lines in a few pages, without a
// widget: from the list's type at the design size up to a larger one.
#include "widgets/ListTypeFit.h"

#include <algorithm>
#include <cmath>

ListTypeFit::ListTypeFit(const Range& range)
    : m_range(range)
{
    m_range.smallest = std::max(1, m_range.smallest);
    m_range.largest = std::max(m_range.smallest, m_range.largest);
    m_range.lineHeight = std::max(1, m_range.lineHeight);
    m_range.maxPages = std::max(1, m_range.maxPages);
}

int ListTypeFit::lineHeightAt(int pixelSize) const
{
    return std::max(1, int(std::lround(double(m_range.lineHeight) * pixelSize / m_range.smallest)));
}

void ListTypeFit::shape(
    ListPaging& paging, const QSize& area, int pixelSize, int lineHeight, int widest)
{
    paging.setArea(area);
    paging.setLineHeight(lineHeight);
    // Lines begin with blanks of their own; a quarter em more keeps columns apart.
    paging.setGap(pixelSize / 4);
    paging.setLineWidth(widest);
    paging.setCueHeight(lineHeight);
}

ListTypeFit::Result ListTypeFit::fit(
    const QSize& area, const QStringList& lines, bool extraPages, const Measure& measure) const
{
    auto pagesAt = [&](int px, int widest) {
        ListPaging paging;
        shape(paging, area, px, lineHeightAt(px), widest);
        paging.setLineCount(int(lines.size()));
        // Only whether extra pages follow matters here: they make the list page.
        paging.setExtraLines(extraPages ? 1 : 0, 1);
        return paging.listPageCount();
    };

    Result result;
    result.pixelSize = m_range.smallest;
    result.lineHeight = lineHeightAt(m_range.smallest);
    QList<int> widths;
    widths.reserve(lines.size());
    for (const QString& line : lines) {
        widths.append(measure(line, m_range.smallest));
        result.widest = std::max(result.widest, widths.constLast());
    }
    result.listPages = pagesAt(m_range.smallest, result.widest);
    if (lines.isEmpty() || result.listPages > m_range.maxPages)
        return result;

    // Type widens every line alike within a few pixels of hinting: only lines near the widest
    // at the smallest type can be the widest at a larger one.
    QStringList widestLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (widths.at(i) * 4 >= result.widest * 3)
            widestLines.append(lines.at(i));
    }
    for (int px = m_range.largest; px > m_range.smallest; --px) {
        int widest = 1;
        for (const QString& line : std::as_const(widestLines))
            widest = std::max(widest, measure(line, px));
        const int pages = pagesAt(px, widest);
        if (pages <= m_range.maxPages)
            return Result { px, lineHeightAt(px), widest, pages };
    }
    return result;
}
