// Whether an arrival came late to its meeting, by how many minutes, and how many of a set did.
#pragma once

#include "data/StoredTime.h"

#include <QList>
#include <QString>

class RowTable;

namespace Lateness {

// Whole minutes late, rounded up, counted on whole seconds as the list shows the times: an
// arrival shown a second after the meeting's start is one minute late, one shown at the start
// (09:00:00.003 shows "09:00:00") or before it is not late (0). A null start or time is never
// late. Both are the server's times of day with their dates, so a meeting that runs past
// midnight (start today, arrival after midnight) counts across the day's end; no time zone is
// asked.
int minutesLate(const StoredTime& start, const StoredTime& time);

// The 迟到 cell: the minutes late as a number, empty when not late.
QString minutesText(const StoredTime& start, const StoredTime& time);

// How many of the times are late.
int lateCount(const StoredTime& start, const QList<StoredTime>& times);
// How many people of a set with first swipe times (ArrivalTimes) came late.
int lateCount(const StoredTime& start, const RowTable& arrivals);

// What the board shows beside the arrived count: "迟到 N".
QString countText(int late);

} // namespace Lateness
