// How many arrivals came late: first swipe times strictly after the meeting's start.
#include "logic/LateCount.h"

#include <algorithm>

int LateCount::count(const QList<QDateTime>& times, const QDateTime& start)
{
    if (!start.isValid())
        return 0;
    return int(std::count_if(times.begin(), times.end(),
        [&start](const QDateTime& t) { return t.isValid() && t > start; }));
}
