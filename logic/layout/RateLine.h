// Where the arrival rate and the late count go at the end of the counts row: side by side when
// both fit there, else the rate above the late count in smaller type.
#pragma once

#include <QRect>
#include <QString>

#include <functional>

namespace RateLine {

struct Places
{
    QRect rate; // the rate is drawn right-aligned in it
    QRect late; // the late count, right-aligned
    int pixelSize = 0; // the type of both
    bool stacked = false; // two lines
};

// area: the line of the counts the two share, right-aligned; stackArea: the band two lines may
// take (from under the strip's bar to the row's bottom), of the same width; nothing starts left
// of floor. pixelSize: their full type. width(text, pixelSize) measures a text as drawn. They go
// side by side at the largest type, from the full size down to the stacked lines' (half the
// band's height, at most the full size), at which both fit: the late count ends at the area's
// right, the rate half an em before it. Where neither fits they are stacked, each in half the
// band at the stacked lines' type: the rate above, the late count below, right-aligned.
Places place(const QRect& area, const QRect& stackArea, int floor, int pixelSize,
    const QString& rate, const QString& late, const std::function<int(const QString&, int)>& width);

} // namespace RateLine
