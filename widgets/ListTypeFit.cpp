// The largest type a paged list can take and still show all its lines in a few pages, without a
// widget: from the list's type at the design size up to a larger one.
#include "widgets/ListTypeFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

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

void ListTypeFit::shape(
    ListPaging& paging, const QSize& area, int pixelSize, int lineHeight, const QList<int>& widths)
{
    paging.setArea(area);
    paging.setLineHeight(lineHeight);
    paging.setGap(pixelSize / 4);
    paging.setCueHeight(lineHeight);
    paging.setLineWidths(widths);
}

ListTypeFit::Result ListTypeFit::fit(
    const QSize& area, const QStringList& lines, bool extraPages, const Measure& measure) const
{
    auto pagesAt = [&](int px, const QList<int>& widths) {
        ListPaging paging;
        shape(paging, area, px, lineHeightAt(px), widths);
        // Only whether extra pages follow matters here: they make the list page.
        paging.setExtraLines(extraPages ? 1 : 0, 1);
        return paging.listPageCount();
    };
    auto widest = [](const QList<int>& widths) {
        return widths.isEmpty() ? 1
                                : std::max(1, *std::max_element(widths.cbegin(), widths.cend()));
    };
    auto measured = [&](int px) {
        QList<int> widths;
        widths.reserve(lines.size());
        for (const QString& line : lines)
            widths.append(measure(line, px));
        return widths;
    };

    const int smallest = m_range.smallest;
    const QList<int> exact = measured(smallest);
    Result result;
    result.pixelSize = smallest;
    result.lineHeight = lineHeightAt(smallest);
    result.widest = widest(exact);
    result.listPages = pagesAt(smallest, exact);
    if (lines.isEmpty())
        return result;

    // Type widens every line nearly in proportion: larger sizes are tried on the widths at the
    // smallest scaled up (and a pixel more for hinting), held to the lines' share, and the size
    // chosen on its own widths.
    auto estimated = [&](int px) {
        const int gap = px / 4;
        const int share = m_range.lineShare > 0
            ? int((area.width() + gap) * m_range.lineShare) - gap
            : std::numeric_limits<int>::max();
        QList<int> widths;
        widths.reserve(exact.size());
        for (const int w : exact)
            widths.append(std::min(share, int(std::ceil(double(w) * px / smallest)) + 1));
        return widths;
    };
    auto largestWithin = [&](int least, int pages) -> std::optional<Result> {
        for (int px = m_range.largest; px >= least; --px) {
            if (px != smallest && pagesAt(px, estimated(px)) > pages)
                continue;
            const QList<int> widths = px == smallest ? exact : measured(px);
            const int found = pagesAt(px, widths);
            if (found <= pages)
                return Result { px, lineHeightAt(px), widest(widths), found };
        }
        return std::nullopt;
    };
    if (m_range.onePage > 0 && m_range.onePage <= m_range.largest) {
        if (const auto one = largestWithin(std::max(smallest, m_range.onePage), 1))
            return *one;
    }
    if (result.listPages > m_range.maxPages)
        return result;
    if (const auto within = largestWithin(smallest + 1, m_range.maxPages))
        return *within;
    return result;
}
