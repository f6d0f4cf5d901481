// Where the arrival rate and the late count go on the line above the counts: at its right end,
// in the counts' type and wholly drawn, the proportion bar taking what is left of the line.
#pragma once

#include <QRect>
#include <QString>

#include <functional>

namespace RateLine {

struct Places
{
    QRect bar; // the proportion bar, shortened to end half an em before the rate
    QRect rate; // the rate is drawn right-aligned in it, as wide as its text
    QRect late; // the late count, as wide as its text
    int pixelSize = 0; // the type of both
};

// line: the rate's line (its height is theirs); bar: the bar's band on it, from its left edge.
// pixelSize: the type of both texts, the counts' own; width(text, pixelSize) measures a text as
// drawn. The late count ends at the line's right, the rate one and a half em before it (the two
// numbers far enough apart not to read as one figure), and the bar ends half an em before the
// rate. Neither text is cut or set smaller: the bar gives up the room they need, down to none.
Places place(const QRect& line, const QRect& bar, int pixelSize, const QString& rate,
    const QString& late, const std::function<int(const QString&, int)>& width);

} // namespace RateLine
