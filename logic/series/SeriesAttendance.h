// One meeting of a series, tallied as the board tallies it: who came (and when, and whether
// late), who is away and who is missing, with the manual sign-ins the tally does not count.
#pragma once

#include "data/Connection.h"
#include "data/RowTable.h"
#include "data/StoredTime.h"
#include "logic/series/SeriesMeetings.h"
#include "logic/tally/AttendanceTally.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>

struct SeriesAttendance
{
    enum class Presence { Arrived, Absent, Away };
    struct Entry
    {
        Presence presence = Presence::Absent;
        StoredTime arrivedAt; // the first swipe (签到时间) of an arrival
        bool late = false;
        // A manual sign-in of an absent person, which the tally does not count until the card
        // system copies it among the readers' swipes; null when there is none.
        QDateTime manualAt;
        bool signedInByHand = false;
    };

    // The meeting's expected set (GH, Name, BMMC), one row per employee number.
    RowTable expected { QStringLiteral("ads_source") };
    // Each expected person by employee number, without trailing blanks (as the tally keys them).
    QHash<QString, Entry> entries;

    // The tally's sets of one meeting as entries: its arrived set (with first swipe times),
    // its absent set, and every other expected person away. Lateness as the board counts it,
    // on whole seconds from the meeting's own start. manual: the manual sign-ins found by
    // number, which mark absent people only.
    static SeriesAttendance fromTally(RowTable expected, const TallyResult& tally,
        const QDateTime& meetingStart, const QMap<QString, QDateTime>& manual);

    // Reads and tallies one meeting on a connection: the sets a selection loads
    // (SelectionLoad::run), the tally of its whole sign-in window (AttendanceTally::run) and
    // the manual sign-ins from the window's start to the end of its day. A login that may not
    // read the manual sign-ins gets no marks; any other failure throws JobFailed, whose text
    // names the step.
    static SeriesAttendance read(Connection& connection, const SeriesMeeting& meeting);
};
