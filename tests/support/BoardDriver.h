// Drives the board in tests as the operator and the timer do, and waits for its database work,
// which runs on the board's worker thread, to come back.
#pragma once

#include "board/Unit1.h"
#include "tests/support/FindChild.h"
#include "tests/support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/ShadedLabel.h"

#include <QComboBox>
#include <QDate>
#include <QTest>

namespace BoardDriver {

// True once no work of the session is out (and the results have been shown); false when it is
// still out after the time given.
inline bool settle(BoardSession& session, int milliseconds = 20000)
{
    return QTest::qWaitFor([&session] { return session.idle(); }, milliseconds);
}
inline bool settle(TForm1& board, int milliseconds = 20000)
{
    return settle(board.session(), milliseconds);
}

// The board's clock for tests that run at any hour of the day against meetings of today: the
// system's clock, but never earlier than the sign-in window's start of the meeting shown, so the
// board shows the open window (its absentees, its strip) whatever the hour. A test of the time
// before the window sets a clock of its own.
inline QDateTime clockInsideWindow(const TForm1& board)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime start = board.session().state().SignInStart;
    return start.isValid() && now < start ? start : now;
}
inline void holdInsideWindow(TForm1& board)
{
    board.setClock([&board] { return clockInsideWindow(board); });
}

// The board shown for the first time (its clock held inside the window): the catalogue loads.
inline bool showCatalogue(TForm1& board)
{
    holdInsideWindow(board);
    board.FormShow();
    return settle(board);
}

// Brings the selector back and types the meeting's number with ";", as the operator does.
inline bool selectMeeting(TForm1& board, int meeting)
{
    board.AALabel5Click();
    child<QComboBox>(board, "CBName")->setEditText(QString::number(meeting) + QLatin1Char(';'));
    return settle(board);
}

// The catalogue loaded, then the meeting selected; no box was shown.
inline bool openMeeting(TForm1& board, int meeting)
{
    return showCatalogue(board) && selectMeeting(board, meeting) && MessageBox::history().isEmpty();
}

// Runs a tally and waits for its result.
inline bool runTally(TForm1& board)
{
    board.Button1Click();
    return settle(board);
}

// The text of one of the board's labels, by its name.
inline QString labelText(const TForm1& board, const char* name)
{
    return child<ShadedLabel>(board, name)->text();
}

// What the status line says without a fault for the meeting on the board, at the moment of the
// board's clock: before, inside or after its sign-in window (both ends inside), or the call to
// choose one.
inline QString signInWords(const TForm1& board)
{
    const BoardState& state = board.session().state();
    if (!state.SignInStart.isValid())
        return QStringLiteral("请选择会议");
    const QDateTime now = board.now();
    if (now < state.SignInStart)
        return QStringLiteral("签到未开始");
    return now <= state.SignInEnd ? QStringLiteral("正在签到...") : QStringLiteral("签到已结束");
}

// The texts of the error reports shown since the history was last cleared.
inline QStringList criticalTexts()
{
    return MessageBox::historyTexts(QMessageBox::Critical);
}

// The status line of a stale board: the words and the time of the last good tally.
inline QString staleMarker(const TForm1& board, const QString& words = QStringLiteral("连接中断"))
{
    return words + QLatin1Char(' ')
        + board.session().lastGoodTally().toString(QStringLiteral("HH:mm"));
}

enum class Register {
    // Meetings 5, 12 and 17 with their devices, attendees and people on leave: 12 has three
    // devices of its group and addresses of its own, 17 only its own address, 5 none.
    Selection,
    // Meetings 5, 12 and 17; meeting 17 (open all day, reader 3) has three attendees, one of
    // them away, one arrived.
    Startup,
};

// Writes one of the meeting registers the board tests share.
inline bool addRegister(TestDatabase& db, Register which)
{
    const QDate day = QDate::currentDate();
    const bool selection = which == Register::Selection;
    const bool meetings = db.addMeeting(5, QStringLiteral("消防演练"), day.addDays(-30),
                              QStringLiteral("14:00"), QStringLiteral("15:00"),
                              QStringLiteral("00:15"), QStringLiteral("操场"), QString(), 9)
        && db.addMeeting(12, QStringLiteral("教学工作会议"), day, QStringLiteral("09:00"),
            QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("报告厅"),
            selection ? QStringLiteral(" 401 , 402") : QString(), 2)
        && (selection ? db.addMeeting(17, QStringLiteral("年度总结大会"), day,
                QStringLiteral("14:30"), QStringLiteral("17:00"), QStringLiteral("00:20"),
                QStringLiteral("大礼堂"), QStringLiteral("9"), 6)
                      : db.addMeeting(17, QStringLiteral("年度总结大会"), day,
                          QStringLiteral("00:01"), QStringLiteral("23:59"), QStringLiteral("00:00"),
                          QStringLiteral("大礼堂"), QString(), 6));
    const bool people = meetings
        && db.addEmployee(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("办公室"))
        && db.addEmployee(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("财务处"))
        && db.addEmployee(
            QStringLiteral("003"), QStringLiteral("王小五"), QStringLiteral("财务处"));
    if (!people)
        return false;
    if (selection) {
        return db.addDevice(2, 201) && db.addDevice(2, 202) && db.addDevice(2, 203)
            && db.addAttendee(12, QStringLiteral("001"))
            && db.addAttendee(12, QStringLiteral("002"), true)
            && db.addAttendee(12, QStringLiteral("003"), true)
            // No employee row: not on the leave set.
            && db.addAttendee(12, QStringLiteral("777"), true)
            && db.addAttendee(17, QStringLiteral("001"), true);
    }
    return db.addDevice(6, 3) && db.addAttendee(17, QStringLiteral("001"))
        && db.addAttendee(17, QStringLiteral("002"))
        && db.addAttendee(17, QStringLiteral("003"), true)
        && db.addSwipe(QStringLiteral("001"), QDateTime(day, QTime(0, 30)), 3);
}

} // namespace BoardDriver
