// The pace of arrival: how many people arrived in each stretch of the sign-in window.
#include "logic/tally/ArrivalPace.h"

#include <QHash>

#include <algorithm>

int ArrivalPace::minutesPerBar(qint64 windowMinutes, int maxBars)
{
    maxBars = std::max(1, maxBars);
    static const int steps[] = { 1, 2, 3, 5, 10, 15, 20, 30, 60 };
    for (const int step : steps) {
        if ((windowMinutes + step - 1) / step <= maxBars)
            return step;
    }
    const qint64 hours = (windowMinutes + 60LL * maxBars - 1) / (60LL * maxBars);
    return int(std::min<qint64>(hours * 60, 1 << 30));
}

ArrivalPace::Bins ArrivalPace::bin(
    const QList<StoredTime>& times, const StoredTime& first, const StoredTime& last, int maxBars)
{
    Bins bins;
    bins.first = first;
    bins.last = last;
    if (first.isNull() || last.isNull() || last < first) {
        bins.outside = int(times.size());
        return bins;
    }
    const qint64 minuteMs = 60 * 1000;
    const qint64 spanMs = first.msecsTo(last);
    // Every started minute of the window; the last instant belongs to the minute it starts.
    const qint64 windowMinutes = spanMs / minuteMs + 1;
    bins.minutesPerBar = minutesPerBar(windowMinutes, maxBars);
    const qint64 barMs = minuteMs * bins.minutesPerBar;
    const int barCount = int((windowMinutes + bins.minutesPerBar - 1) / bins.minutesPerBar);
    bins.counts.fill(0, barCount);
    QHash<qint64, int> perMinute;
    for (const StoredTime& time : times) {
        const qint64 offset = time.isValid() ? first.msecsTo(time) : -1;
        if (offset < 0 || offset > spanMs) {
            ++bins.outside;
            continue;
        }
        ++bins.counts[int(std::min<qint64>(offset / barMs, barCount - 1))];
        ++perMinute[offset / minuteMs];
        ++bins.total;
    }
    qint64 peak = -1;
    for (auto it = perMinute.cbegin(); it != perMinute.cend(); ++it) {
        if (it.value() > bins.peakCount || (it.value() == bins.peakCount && it.key() < peak)) {
            bins.peakCount = it.value();
            peak = it.key();
        }
    }
    if (peak >= 0) {
        bins.peakMinute = first.addMSecs(peak * minuteMs);
        bins.peakBar = int(std::min<qint64>(peak / bins.minutesPerBar, barCount - 1));
    }
    return bins;
}

QString ArrivalPace::peakText(const Bins& bins)
{
    if (bins.peakCount <= 0)
        return QStringLiteral("尚无签到");
    return QStringLiteral("高峰 %1，每分钟 %2 人")
        .arg(bins.peakMinute.minuteText())
        .arg(bins.peakCount);
}

StoredTime ArrivalPace::barStart(const Bins& bins, int bar)
{
    return bins.first.addMSecs(qint64(bar) * bins.minutesPerBar * 60 * 1000);
}
