// The status line's words: a fault first, then a meeting without devices, then where the clock
// stands against the meeting's sign-in window; and the window as the header shows it.
#pragma once

#include <QDateTime>
#include <QString>

namespace SignInStatus {

// Where a moment stands against the sign-in window of the meeting on the board.
enum class Phase {
    NoMeeting, // no meeting chosen yet
    Before, // before the window's first instant
    Open, // from its first to its last instant, both included
    Closed, // after its last instant
};

// start and end: the window's first and last instants; a null start or end means that no
// meeting is on the board.
Phase phase(const QDateTime& start, const QDateTime& end, const QDateTime& now);

// The status line. fault: the fault marker with the time of the last good tally, empty when
// nothing failed; it wins over everything. noDevices: the meeting on the board has no devices.
QString text(const QString& fault, bool noDevices, Phase phase);

// What the absentee area says before the window opens (phase Before): "签到将于 09:30 开始", in
// the window's last hour before it opens with the minutes left, rounded up ("签到将于 09:30 开始
// （还有 25 分钟）"), and with its date ("签到将于 3月10日 09:30 开始") when it opens on a later
// day than now. Empty in every other phase.
QString openingText(const QDateTime& start, const QDateTime& end, const QDateTime& now);

// The window for the header: "签到时间：08:30–11:00", the end marked "次日" when it falls on a
// later day than the start; empty without a meeting.
QString windowText(const QDateTime& start, const QDateTime& end);

} // namespace SignInStatus
