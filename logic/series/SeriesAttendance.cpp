// One meeting of a series, tallied as the board tallies it.
#include "logic/series/SeriesAttendance.h"

#include "data/DB_Common.h"
#include "logic/db/BoardQueries.h"
#include "logic/db/DatabaseReply.h"
#include "logic/signin/ManualSignIn.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/Lateness.h"

namespace {

QString key(const QString& number)
{
    return RowTable::withoutTrailingBlanks(number);
}

} // namespace

SeriesAttendance SeriesAttendance::fromTally(RowTable expected, const TallyResult& tally,
    const QDateTime& meetingStart, const QMap<QString, QDateTime>& manual)
{
    SeriesAttendance a;
    a.expected = std::move(expected);
    const int gh = a.expected.fieldIndex(QStringLiteral("GH"));
    // Everyone expected who neither arrived nor is absent is away: the tally's own split.
    for (int r = 0; gh >= 0 && r < a.expected.recordCount(); ++r) {
        Entry away;
        away.presence = Presence::Away;
        a.entries.insert(key(a.expected.text(r, gh)), away);
    }

    const StoredTime start(meetingStart);
    const RowTable& arrived = tally.arrived;
    const int arrivedGh = arrived.fieldIndex(QStringLiteral("GH"));
    const int time = arrived.fieldIndex(AttendanceTally::SignInTimeField);
    for (int r = 0; arrivedGh >= 0 && r < arrived.recordCount(); ++r) {
        Entry entry;
        entry.presence = Presence::Arrived;
        if (time >= 0)
            entry.arrivedAt = ArrivalTimes::fromValue(arrived.value(r, time));
        entry.late = Lateness::minutesLate(start, entry.arrivedAt) > 0;
        a.entries.insert(key(arrived.text(r, arrivedGh)), entry);
    }
    const RowTable& absent = tally.absent;
    const int absentGh = absent.fieldIndex(QStringLiteral("GH"));
    for (int r = 0; absentGh >= 0 && r < absent.recordCount(); ++r) {
        const QString number = key(absent.text(r, absentGh));
        Entry entry;
        entry.presence = Presence::Absent;
        const auto signedIn = manual.constFind(number);
        if (signedIn != manual.cend()) {
            entry.signedInByHand = true;
            entry.manualAt = signedIn.value();
        }
        a.entries.insert(number, entry);
    }
    return a;
}

SeriesAttendance SeriesAttendance::read(Connection& connection, const SeriesMeeting& meeting)
{
    const SelectionLoad::Request& request = meeting.request;
    SelectionLoad::Result sets = SelectionLoad::run(connection, request);
    const TallyResult tally = AttendanceTally::run(connection, sets.expected, sets.leave,
        sets.deviceList, request.window.start, request.window.end);

    QMap<QString, QDateTime> manual;
    const QDateTime to = ManualSignIn::dayEndOf(meeting.date, request.window.end);
    RowTable rows(QStringLiteral("ManualSignIns"));
    if (OpenSql(
            connection, rows, BoardQueries::manualSignInsBetween(), { request.window.start, to })) {
        for (rows.first(); !rows.eof(); rows.next())
            manual.insert(key(rows.fieldText(QStringLiteral("GH"))),
                rows.fieldDateTime(QStringLiteral("At")));
    } else {
        const JobFailed failed = JobFailed::from(connection);
        // As on the board: a login that cannot see the manual sign-ins marks nobody.
        if (ManualSignIn::causeOf(failed.failure.text, failed.failure.kind)
            != ManualSignIn::Cause::Permission) {
            JobFailed named = failed;
            named.failure.text = QStringLiteral("无法读取手动签到记录：") + failed.failure.text;
            throw named;
        }
    }
    return fromTally(std::move(sets.expected), tally, request.window.meetingStart, manual);
}
