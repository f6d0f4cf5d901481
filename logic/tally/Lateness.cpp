// Whether an arrival came late to its meeting, by how many minutes, and how many of a set did.
#include "logic/tally/Lateness.h"

#include "logic/tally/ArrivalTimes.h"

#include <algorithm>

namespace Lateness {

int minutesLate(const StoredTime& start, const StoredTime& time)
{
    if (start.isNull() || time.isNull())
        return 0;
    const qint64 late = start.wholeSeconds().msecsTo(time.wholeSeconds());
    if (late <= 0)
        return 0;
    const qint64 minute = 60 * 1000;
    return int((late + minute - 1) / minute);
}

QString minutesText(const StoredTime& start, const StoredTime& time)
{
    const int minutes = minutesLate(start, time);
    return minutes > 0 ? QString::number(minutes) : QString();
}

int lateCount(const StoredTime& start, const QList<StoredTime>& times)
{
    return int(std::count_if(times.cbegin(), times.cend(),
        [&start](const StoredTime& time) { return minutesLate(start, time) > 0; }));
}

int lateCount(const StoredTime& start, const RowTable& arrivals)
{
    return lateCount(start, ArrivalTimes::all(arrivals));
}

QString countText(int late)
{
    return QStringLiteral("迟到 %1").arg(late);
}

} // namespace Lateness
