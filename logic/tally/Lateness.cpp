// Whether an arrival came late to its meeting, by how many minutes, and how many of a set did.
#include "logic/tally/Lateness.h"

#include "logic/tally/ArrivalTimes.h"

#include <algorithm>

namespace Lateness {

int minutesLate(const QDateTime& start, const QDateTime& time)
{
    if (!start.isValid() || !time.isValid())
        return 0;
    const qint64 late = start.msecsTo(time);
    if (late <= 0)
        return 0;
    const qint64 minute = 60 * 1000;
    return int((late + minute - 1) / minute);
}

QString minutesText(const QDateTime& start, const QDateTime& time)
{
    const int minutes = minutesLate(start, time);
    return minutes > 0 ? QString::number(minutes) : QString();
}

int lateCount(const QDateTime& start, const QList<QDateTime>& times)
{
    return int(std::count_if(times.cbegin(), times.cend(),
        [&start](const QDateTime& time) { return minutesLate(start, time) > 0; }));
}

int lateCount(const QDateTime& start, const RowTable& arrivals)
{
    return lateCount(start, ArrivalTimes::all(arrivals));
}

QString countText(int late)
{
    return QStringLiteral("迟到 %1").arg(late);
}

} // namespace Lateness
