// The largest type a paged list can take and still show all its lines in a few pages, without a
// widget: from the list's type at the design size up to a larger one.
#pragma once

#include "widgets/ListPaging.h"

#include <QSize>
#include <QStringList>

#include <functional>

class ListTypeFit
{
public:
    // The width a line takes in the list's face at a pixel size.
    using Measure = std::function<int(const QString& line, int pixelSize)>;

    struct Range
    {
        int smallest = 16; // the type at the design size, scaled as the board is
        int largest = 32;
        int lineHeight = 22; // at the smallest type; larger type in proportion
        int maxPages = 3; // of the list's own lines; extra pages are not counted
        // The least type at which the whole list on a single page goes before larger type
        // over more pages; 0: never.
        int onePage = 0;
        // Lines the measure holds to this share of the area's width (with the gap of their
        // type, so that columns of that share fit side by side); 0: none.
        double lineShare = 0;
    };

    struct Result
    {
        int pixelSize = 16;
        int lineHeight = 22;
        int widest = 1; // the widest line at that size
        int listPages = 1; // pages of the list's own lines at that size
    };

    explicit ListTypeFit(const Range& range);

    const Range& range() const { return m_range; }
    // The line height at a pixel size: the range's, in proportion; at least 1.
    int lineHeightAt(int pixelSize) const;

    // Sets up a paging for the type: the area, the line height, a gap of a quarter em, the
    // widest line and a page cue row one line high; given each line's width, pages fitted to
    // their lines (ListPaging::setLineWidths).
    static void shape(
        ListPaging& paging, const QSize& area, int pixelSize, int lineHeight, int widest);
    static void shape(ListPaging& paging, const QSize& area, int pixelSize, int lineHeight,
        const QList<int>& widths);

    // The type of the lines in the area, on pages fitted to their lines, the cue row reserved
    // whenever there is more than one page (extra pages after the lines make it so): the
    // largest pixel size of the range at which they all go on one page, when that is at least
    // onePage; else the largest at which they fit in at most maxPages pages. When even the
    // smallest needs more pages, or there are no lines, the smallest. The result depends on
    // its inputs alone.
    Result fit(
        const QSize& area, const QStringList& lines, bool extraPages, const Measure& measure) const;

private:
    Range m_range;
};
