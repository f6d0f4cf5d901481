// The pace of arrival: how many people arrived in each stretch of the sign-in window.
#pragma once

#include "data/StoredTime.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>

class ArrivalPace
{
public:
    // At most this many bars: a longer window gets wider bars.
    static constexpr int DefaultMaxBars = 120;

    struct Bins
    {
        // The window's first instant; bar i covers [first + i × width, first + (i + 1) × width),
        // the last one also the window's last instant. The server's times, as the arrivals'.
        StoredTime first;
        StoredTime last;
        int minutesPerBar = 1;
        QVector<int> counts;
        // Arrivals counted in the bars; times outside the window or null are left out.
        int total = 0;
        int outside = 0;
        // The busiest single minute (also when a bar covers several), the earliest of equals;
        // null and 0 without arrivals.
        StoredTime peakMinute;
        int peakCount = 0;
        // The bar that holds the busiest minute; -1 without arrivals.
        int peakBar = -1;
    };

    // The width of a bar for a window of this many minutes: the smallest of 1, 2, 3, 5, 10, 15,
    // 20, 30 and 60 minutes (then whole hours) that needs no more than maxBars bars.
    static int minutesPerBar(qint64 windowMinutes, int maxBars = DefaultMaxBars);

    // Bins the times over the window from first to last (both included), as numbers: no time
    // zone is asked. A window without an end, or ending before it starts, gives no bars and
    // counts every time as outside.
    static Bins bin(const QList<StoredTime>& times, const StoredTime& first, const StoredTime& last,
        int maxBars = DefaultMaxBars);

    // The peak as the chart labels it: "高峰 08:27，每分钟 35 人"; "尚无签到" without arrivals.
    static QString peakText(const Bins& bins);
    // The start of bar i.
    static StoredTime barStart(const Bins& bins, int bar);

    // What a chart of the bins shows, filled into the chart's own data type (fields counts,
    // first, minutesPerBar, mark, markText and emptyText): the bars, the meeting's start marked
    // ("开始 08:30"), and "尚无签到" for no arrivals; the chart names its tallest bar itself, in
    // the bars' unit. A template, so that this layer need not know the widget. The chart's
    // date-times are local ones: the window's start is made one here, once per chart.
    template <class ChartData>
    static ChartData chartData(const Bins& bins, const QDateTime& meetingStart)
    {
        ChartData data;
        data.counts = bins.counts;
        data.first = bins.first.toDateTime();
        data.minutesPerBar = bins.minutesPerBar;
        data.mark = meetingStart;
        data.markText = meetingStart.isValid()
            ? QStringLiteral("开始 ") + meetingStart.toString(QStringLiteral("HH:mm"))
            : QString();
        data.emptyText = peakText(Bins {});
        return data;
    }
};
