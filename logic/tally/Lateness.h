// Whether an arrival came late to its meeting, by how many minutes, and how many of a set did.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class RowTable;

namespace Lateness {

// Whole minutes late, rounded up: an arrival a millisecond after the meeting's start is one
// minute late, one exactly at the start (or before it) is not late (0). A null start or time
// is never late. Both are compared as instants, so a meeting that runs past midnight (start
// today, arrival after midnight) counts across the day's end.
int minutesLate(const QDateTime& start, const QDateTime& time);

// The 迟到 cell: the minutes late as a number, empty when not late.
QString minutesText(const QDateTime& start, const QDateTime& time);

// How many of the times are late.
int lateCount(const QDateTime& start, const QList<QDateTime>& times);
// How many people of a set with first swipe times (ArrivalTimes) came late.
int lateCount(const QDateTime& start, const RowTable& arrivals);

// What the board shows beside the arrived count: "迟到 N".
QString countText(int late);

} // namespace Lateness
