// Where the arrival rate and the late count go on the line above the counts: at its right end,
// in the counts' type and wholly drawn, the proportion bar taking what is left of the line.
#include "logic/layout/RateLine.h"

#include <algorithm>

RateLine::Places RateLine::place(const QRect& line, const QRect& bar, int pixelSize,
    const QString& rate, const QString& late, const std::function<int(const QString&, int)>& width)
{
    Places p;
    p.pixelSize = std::max(1, pixelSize);
    const int em = p.pixelSize;
    const int right = line.right() + 1;
    const int lateWidth = late.isEmpty() ? 0 : width(late, p.pixelSize);
    p.late = QRect(right - lateWidth, line.top(), lateWidth, line.height());
    const int gap = late.isEmpty() ? 0 : em * 3 / 2;
    const int rateWidth = width(rate, p.pixelSize);
    p.rate = QRect(p.late.left() - gap - rateWidth, line.top(), rateWidth, line.height());
    const int barRight = std::max(bar.left(), p.rate.left() - em / 2);
    p.bar
        = QRect(bar.left(), bar.top(), std::min(bar.width(), barRight - bar.left()), bar.height());
    return p;
}
