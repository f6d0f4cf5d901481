// Where the arrival rate and the late count go at the end of the counts row: side by side when
// both fit there, else the rate above the late count in smaller type.
#include "logic/layout/RateLine.h"

#include <algorithm>

RateLine::Places RateLine::place(const QRect& area, const QRect& stackArea, int floor,
    int pixelSize, const QString& rate, const QString& late,
    const std::function<int(const QString&, int)>& width)
{
    const int left = std::max(area.left(), floor);
    const int room = std::max(0, area.right() + 1 - left);
    const int full = std::max(1, pixelSize);
    const int stackedSize = std::clamp(stackArea.height() / 2, 1, full);
    // One line, at the largest type from the full size down to the stacked lines' that fits.
    for (int px = full; px >= stackedSize; --px) {
        const int gap = late.isEmpty() ? 0 : px / 2;
        const int lateWidth = width(late, px);
        if (width(rate, px) + gap + lateWidth > room)
            continue;
        Places p;
        p.pixelSize = px;
        p.late = QRect(area.right() + 1 - lateWidth, area.top(), lateWidth, area.height());
        p.rate = QRect(left, area.top(), std::max(0, p.late.left() - gap - left), area.height());
        return p;
    }
    Places p;
    p.stacked = true;
    p.pixelSize = stackedSize;
    const int upper = stackArea.height() / 2;
    p.rate = QRect(left, stackArea.top(), room, upper);
    p.late = QRect(left, stackArea.top() + upper, room, stackArea.height() - upper);
    return p;
}
