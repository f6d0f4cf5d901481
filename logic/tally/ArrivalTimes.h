// The first swipe times that an arrived set carries, read row by row, and their texts.
#pragma once

#include "data/StoredTime.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class RowTable;

namespace ArrivalTimes {

// The field that holds each arrival's first swipe time (AttendanceTally::SignInTimeField).
QString field();
// Whether a set carries first swipe times (only the arrived set and the swipers do).
bool carriesTimes(const RowTable& table);

// A stored value as the server's time: the stored text the tally keeps (RowTable's
// setDateTimesAsText), a date-time; null for a null value or a text that is no date-time (an
// edit in the grid). Read digit by digit, without a look at the time zone.
StoredTime fromValue(const QVariant& value);
// Every row's time, in the set's order.
QList<StoredTime> all(const RowTable& table);

// How the list shows a time: "08:27:05" (its fraction of a second left out); empty for a null
// time.
QString timeText(const StoredTime& time);

// The fields the export's copy of an arrived set gains: the time's text and the minutes late.
QString timeTextField();
QString lateField();
// The export's columns of an arrived set: the grid's three, then the time and the minutes late.
QStringList exportColumns(const QStringList& gridColumns);
// A copy of the set with timeTextField() (timeText()) and lateField() (Lateness::minutesText())
// filled for every row and the current row kept; the set itself when it carries no times.
RowTable withTimeColumns(const RowTable& table, const QDateTime& meetingStart);

} // namespace ArrivalTimes
