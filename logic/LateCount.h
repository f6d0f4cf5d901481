// How many arrivals came late: first swipe times strictly after the meeting's start.
#pragma once

#include <QDateTime>
#include <QList>

namespace LateCount {

// The times that fall strictly after start: one a second after it (or the 1/300 s a SQL Server
// datetime holds) counts, one exactly at it does not. Null times count as none, and so does
// everything when start is null (no meeting).
int count(const QList<QDateTime>& times, const QDateTime& start);

} // namespace LateCount
