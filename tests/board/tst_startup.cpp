// Tests of the program's start: signin-board's command line with its exit codes, the meeting
// selected at start without a click, the hidden mouse pointer and the display kept on.
#include "board/PointerHider.h"
#include "board/ScreenKeeper.h"
#include "board/StationStartup.h"
#include "board/Unit1.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "logic/db/DatabaseReply.h"
#include "logic/session/CatalogueLoad.h"
#include "logic/session/StartupMeeting.h"
#include "logic/start/StartupOptions.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/DuplicateRegister.h"
#include "tests/support/FindChild.h"
#include "tests/support/TableLock.h"
#include "tests/support/TestDatabase.h"
#include "widgets/ColumnListBox.h"
#include "widgets/ErrorReport.h"
#include "widgets/MessageBox.h"
#include "widgets/ProportionStrip.h"
#include "widgets/ShadedLabel.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef MessageBox // the station's own wrapper, not the Windows call
#endif

using namespace BoardDriver;

namespace {

const QDate Day = QDate::currentDate();

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
    bool finished = false;
};

// The program beside this test (also in a deployed folder), else where the build put it.
QString boardProgram()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("/signin-board.exe");
#else
    const QString name = QStringLiteral("/signin-board");
#endif
    const QString beside = QCoreApplication::applicationDirPath() + name;
    return QFileInfo::exists(beside) ? beside : QStringLiteral(SIGNIN_BOARD);
}

// The test's own environment, the program on the offscreen platform.
QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// As over SSH or on a headless box: no display to connect to and no platform chosen, so the
// GUI application could not even be made.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        env.remove(QString::fromLatin1(name));
    return env;
}

Run runBoard(const QStringList& arguments, const QString& directory,
    const QProcessEnvironment& env = offscreen())
{
    QProcess p;
    p.setWorkingDirectory(directory);
    p.setProcessEnvironment(env);
    p.start(boardProgram(), arguments);
    Run run;
    run.finished = p.waitForFinished(30000);
    if (!run.finished) {
        p.kill();
        p.waitForFinished();
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Windows writes text lines with CR LF.
    run.out = QString::fromUtf8(p.readAllStandardOutput()).replace(QStringLiteral("\r\n"), "\n");
    run.err = QString::fromUtf8(p.readAllStandardError()).replace(QStringLiteral("\r\n"), "\n");
    return run;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList { "--help" } << 0 << "--meeting N" << QString();
        QTest::newRow("version") << QStringList { "--version" } << 0
                                 << QStringLiteral("signin-board " STATION_VERSION "\n")
                                 << QString();
        QTest::newRow("bad option")
            << QStringList { "--colour" } << 2 << QString() << "未知的选项：--colour";
        QTest::newRow("meeting not a number")
            << QStringList { "--meeting", "abc" } << 2 << QString() << "“abc”不是有效的会议编号";
        QTest::newRow("no such screen")
            << QStringList { "--screen", "VGA-9" } << 2 << QString() << "没有屏幕“VGA-9”";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir empty; // no ado.udl: nothing here may need the database
        const Run run = runBoard(arguments, empty.path());
        QVERIFY2(run.finished, "the program did not end by itself");
        QCOMPARE(run.exitCode, exitCode);
        if (out.isEmpty())
            QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
        else if (out.endsWith(QLatin1Char('\n')))
            QCOMPARE(run.out, out);
        else
            QVERIFY2(run.out.contains(out), qPrintable(run.out));
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
    }

    // Help, version and a refused command line need no display: they are answered before the
    // GUI application exists (which without a display would abort the program).
    void commandLineWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << QStringList { "--help" } << 0 << "用法：signin-board "
                              << QString();
        QTest::newRow("version") << QStringList { "--version" } << 0
                                 << QStringLiteral("signin-board " STATION_VERSION "\n")
                                 << QString();
        QTest::newRow("bad option") << QStringList { "--bogus" } << 2 << QString()
                                    << "未知的选项：--bogus\n用 --help 查看可用的选项\n";
        QTest::newRow("bad value")
            << QStringList { "--meeting", "abc" } << 2 << QString() << "“abc”不是有效的会议编号";
    }
    void commandLineWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir empty;
        const Run run = runBoard(arguments, empty.path(), withoutDisplay());
        QVERIFY2(run.finished, "the program did not end by itself");
        QVERIFY2(run.exitCode == exitCode,
            qPrintable(QStringLiteral("exit %1: %2%3").arg(run.exitCode).arg(run.out, run.err)));
        const auto matches = [](const QString& got, const QString& wanted) {
            if (wanted.isEmpty())
                return got.isEmpty();
            return wanted.endsWith(QLatin1Char('\n')) ? got == wanted : got.startsWith(wanted);
        };
        QVERIFY2(matches(run.out, out), qPrintable(run.out));
        QVERIFY2(matches(run.err, err), qPrintable(run.err));
        if (arguments == QStringList { QStringLiteral("--help") }) {
            // The whole Chinese help, as with a display.
            QVERIFY2(run.out.contains(QStringLiteral("\n选项：\n")), qPrintable(run.out));
            QVERIFY2(run.out.contains(QStringLiteral("显示本帮助并退出。")), qPrintable(run.out));
        }
    }

    // The program prints its help in Chinese, every option with it, and nothing in English.
    void helpInChinese()
    {
        QTemporaryDir empty;
        const Run run = runBoard({ QStringLiteral("--help") }, empty.path());
        QVERIFY2(run.finished, "the program did not end by itself");
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(QStringLiteral("用法：signin-board ")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("\n选项：\n")), qPrintable(run.out));
        QString rest = run.out;
        for (const char* name : { "--meeting N", "--today", "--screen 名称|N", "--help",
                 "--version", "-h", "-v", "signin-board", "ado.udl" }) {
            const QString option = QString::fromUtf8(name);
            QVERIFY2(rest.contains(option), qPrintable(option));
            rest.remove(option);
        }
        const QRegularExpressionMatch word
            = QRegularExpression(QStringLiteral("[A-Za-z]{2,}")).match(rest);
        QVERIFY2(!word.hasMatch(), qPrintable(word.captured() + QLatin1Char('\n') + run.out));
    }

    // Started from a console window without handles of its own, as cmd.exe starts a GUI
    // program, the program prints its version on that console.
    void versionOnTheConsoleItWasStartedFrom()
    {
#ifdef Q_OS_WIN
        if (qEnvironmentVariable("STATION_TEST_CONSOLE") != QLatin1String("1"))
            QSKIP("this test has no console to hand down (scripts/test-windows runs it in a "
                  "terminal and sets STATION_TEST_CONSOLE=1)");
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO before {};
        QVERIFY(GetConsoleScreenBufferInfo(console, &before));

        QTemporaryDir empty;
        QString command
            = QStringLiteral("\"%1\" --version").arg(QDir::toNativeSeparators(boardProgram()));
        const QString directory = QDir::toNativeSeparators(empty.path());
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info {};
        // No handles and no console of its own: only its parent's console to find.
        QVERIFY(CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(command.data()), nullptr,
            nullptr, FALSE, DETACHED_PROCESS, nullptr,
            reinterpret_cast<const wchar_t*>(directory.utf16()), &startup, &info));
        const DWORD waited = WaitForSingleObject(info.hProcess, 30000);
        DWORD code = 1;
        GetExitCodeProcess(info.hProcess, &code);
        if (waited != WAIT_OBJECT_0)
            TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        QCOMPARE(waited, DWORD(WAIT_OBJECT_0));
        QCOMPARE(code, DWORD(0));

        CONSOLE_SCREEN_BUFFER_INFO after {};
        QVERIFY(GetConsoleScreenBufferInfo(console, &after));
        const int rows = after.dwCursorPosition.Y - before.dwCursorPosition.Y + 1;
        QString shown(rows * after.dwSize.X, QChar());
        DWORD read = 0;
        QVERIFY(ReadConsoleOutputCharacterW(console, reinterpret_cast<wchar_t*>(shown.data()),
            DWORD(shown.size()), COORD { 0, before.dwCursorPosition.Y }, &read));
        CloseHandle(console);
        shown.truncate(read);
        QVERIFY2(shown.contains(QStringLiteral("signin-board " STATION_VERSION)),
            qPrintable(shown.simplified()));
#else
        QSKIP("a Linux program writes to the terminal it was started from as it is");
#endif
    }

    // Every integer is a meeting number the start looks up, 0 and negative ones too.
    void unknownMeetingEndsTheStart_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("meeting");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            for (const char* number : { "99", "0", "-1" }) {
                QTest::newRow((tag + ": unknown meeting " + number).constData())
                    << QString::fromLatin1(tag) << QString::fromLatin1(number);
            }
        }
    }
    void unknownMeetingEndsTheStart()
    {
        QFETCH(QString, meeting);
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Startup));
        const Run run = runBoard({ "--meeting", meeting }, db.directory());
        QVERIFY2(run.finished, "the program did not end by itself");
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("会议编号“%1”不在会议列表中").arg(meeting)),
            qPrintable(run.err));
    }

    // A number that several meetings carry names none of them: the start ends and says so.
    void duplicateMeetingEndsTheStart_data()
    {
        QTest::addColumn<int>("meeting");
        QTest::addColumn<int>("rows");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow(tag + ": --meeting 60") << 60 << 2;
            QTest::newRow(tag + ": --meeting 8") << 8 << 4;
        }
    }
    void duplicateMeetingEndsTheStart()
    {
        QFETCH(int, meeting);
        QFETCH(int, rows);
        STATION_SETUP_DB(db);
        QVERIFY(DuplicateRegister::add(db));
        const QString refusal
            = QStringLiteral("会议编号“%1”在会议登记表中出现 %2 次，请在列表中选择会议")
                  .arg(meeting)
                  .arg(rows);
        // In the board: the shared number is refused once the register is read, and nothing
        // is selected; a number of one row beside it is selected.
        for (const int number : { meeting, 61 }) {
            TForm1 form;
            QSignalSpy refused(&form.session(), &BoardSession::startupMeetingRefused);
            form.setStartupMeeting(StartupMeeting::required(number));
            form.show();
            QVERIFY(settle(form));
            if (number == meeting) {
                QCOMPARE(refused.size(), 1);
                QCOMPARE(refused.first().first().toString(), refusal);
                QCOMPARE(form.session().state().MeetingNo, 0);
            } else {
                QCOMPARE(refused.size(), 0);
                QCOMPARE(form.session().state().MeetingNo, 61);
            }
        }

        const Run run = runBoard({ "--meeting", QString::number(meeting) }, db.directory());
        QVERIFY2(run.finished, "the program did not end by itself");
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(refusal), qPrintable(run.err));
    }

    // --today weighs every row, also rows that share a number, and picks a row, not a number.
    void todayAmongDuplicates_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("row");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            // The second 60 in the catalogue's order: a look-up by number finds the first.
            QTest::newRow(tag + ": 08:45, 09:00 running") << QTime(8, 45) << 2;
            QTest::newRow(tag + ": 07:00, 09:00 next") << QTime(7, 0) << 2;
            QTest::newRow(tag + ": 13:50, 14:00 running") << QTime(13, 50) << 1;
            QTest::newRow(tag + ": 12:00, 14:00 next") << QTime(12, 0) << 1;
            QTest::newRow(tag + ": 16:30, none left") << QTime(16, 30) << -1;
        }
    }
    void todayAmongDuplicates()
    {
        QFETCH(QTime, now);
        QFETCH(int, row);
        STATION_SETUP_DB(db);
        QVERIFY(DuplicateRegister::add(db));
        Connection connection(QStringLiteral("todayCheck"));
        CatalogueLoad::Result catalogue;
        try {
            catalogue = CatalogueLoad::run(connection);
        } catch (const JobFailed& e) {
            QFAIL(qPrintable(e.failure.text));
        }
        QCOMPARE(catalogue.items, DuplicateRegister::items());
        RowSet set;
        set.take(catalogue.catalogue);
        QCOMPARE(StartupMeeting::today().find(set, QDateTime(Day, now)), row);
    }

    // On the board: the running meeting is the second row of its number, and the board shows
    // that row.
    void todaySelectsItsRow_data()
    {
        TestDatabase::addBackendRows("--today");
    }
    void todaySelectsItsRow()
    {
        const QTime now = QTime::currentTime();
        if (now < QTime(0, 2) || now > QTime(23, 40))
            QSKIP("the meeting running all day has not begun or the other one runs now");
        STATION_SETUP_DB(db);
        QVERIFY(DuplicateRegister::add(db));
        // 60 at 09:00 runs all day; 60 at 14:00, first in the catalogue, only at night.
        QVERIFY(db.exec(QStringLiteral("update T_KQ_HYDJ set KSSJ = '00:01', JSSJ = '23:59', "
                                       "FSJ = '00:00' where HYMC = ?"),
            { QStringLiteral("校务委员会会议") }));
        QVERIFY(db.exec(
            QStringLiteral("update T_KQ_HYDJ set KSSJ = '23:58', JSSJ = '23:59' where KSSJ = ?"),
            { QStringLiteral("14:00") }));
        TForm1 form;
        form.setStartupMeeting(StartupMeeting::today());
        form.show();
        QVERIFY(settle(form));
        QCOMPARE(
            criticalTexts(), QStringList { ErrorReport::messageText(DuplicateRegister::report()) });
        QCOMPARE(form.session().state().MeetingNo, 60);
        QCOMPARE(labelText(form, "LB_HYMC"), QStringLiteral("校务委员会会议"));
        QCOMPARE(labelText(form, "LB_HYDD"), QStringLiteral("会议地点：第一会议室"));
        QCOMPARE(form.session().state().SignInStart, QDateTime(Day, QTime(0, 1)));
        QCOMPARE(form.session().state().DeviceList, QStringLiteral("201,202"));
        QCOMPARE(form.session().shownRow(), 2);
        QCOMPARE(form.session().state().cds_hy.currentRow(), 2);
        QCOMPARE(child<QComboBox>(form, "CBName")->currentIndex(), 2);
        QVERIFY(child<QComboBox>(form, "CBName")->isHidden());
    }

    // A register may number meetings from 0, or below it: such a meeting is selected at start
    // as any other.
    void meetingOfAnyNumberSelected_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("meeting");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            for (const int number : { 0, -1 }) {
                QTest::newRow((tag + ": --meeting " + QByteArray::number(number)).constData())
                    << QString::fromLatin1(tag) << number;
            }
        }
    }
    void meetingOfAnyNumberSelected()
    {
        QFETCH(int, meeting);
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Startup));
        QVERIFY(db.addMeeting(0, QStringLiteral("筹备会"), Day, QStringLiteral("00:01"),
            QStringLiteral("23:59"), QStringLiteral("00:00"), QStringLiteral("一号楼"), QString(),
            6));
        QVERIFY(db.addMeeting(-1, QStringLiteral("预备会"), Day, QStringLiteral("00:01"),
            QStringLiteral("23:59"), QStringLiteral("00:00"), QStringLiteral("二号楼"), QString(),
            6));
        QVERIFY(db.addAttendee(meeting, QStringLiteral("002")));

        // The command line takes the number, and the start finds it in the register.
        const StartupOptions options = StartupOptions::parse({ QStringLiteral("signin-board"),
            QStringLiteral("--meeting"), QString::number(meeting) });
        QCOMPARE(int(options.action), int(StartupOptions::Action::Run));
        QVERIFY(options.meeting.has_value());
        TForm1 form;
        QSignalSpy refused(&form.session(), &BoardSession::startupMeetingRefused);
        form.setStartupMeeting(StartupMeeting::required(*options.meeting));
        form.show();
        QVERIFY(settle(form));
        QCOMPARE(refused.size(), 0);
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        QCOMPARE(form.session().state().MeetingNo, meeting);
        QCOMPARE(child<ShadedLabel>(form, "LB_HYMC")->text(),
            meeting == 0 ? QStringLiteral("筹备会") : QStringLiteral("预备会"));
        QCOMPARE(child<ShadedLabel>(form, "LB_YDRS")->text(), QStringLiteral("应到人数：1"));
        QVERIFY(child<QComboBox>(form, "CBName")->isHidden());
        QCOMPARE(form.session().state().cds_hy.fieldText(QStringLiteral("HYBH")),
            QString::number(meeting));
    }

    // The register is read on the board's worker: a register held by a lock holds up neither
    // the window nor the clock. The board says it waits, then marks the time-out, and shows the
    // meeting at the first read after the lock has gone.
    void lockedRegisterHoldsNoStart_data()
    {
        TestDatabase::addBackendRows("locked T_KQ_HYDJ");
    }
    void lockedRegisterHoldsNoStart()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Startup));
        TableLock lock(db, QStringLiteral("T_KQ_HYDJ"));
        QVERIFY(lock.take());

        struct Seen
        {
            bool shown = false;
            QString waiting;
            QString marker;
            bool released = false;
            qint64 meetingAfter = -1; // ms from the lock's end to the meeting on the board
        } seen;
        const auto board = [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<TForm1*>(w))
                    return form;
            }
            return static_cast<TForm1*>(nullptr);
        };
        QTimer::singleShot(1500, [&] {
            TForm1* form = board();
            seen.shown = form && form->isVisible();
            if (form)
                seen.waiting = child<ShadedLabel>(*form, "Label4")->text();
        });
        QElapsedTimer sinceRelease;
        QTimer poll;
        poll.setInterval(200);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TForm1* form = board();
            if (!form || !seen.released)
                return;
            if (form->session().state().MeetingNo == 17) {
                seen.meetingAfter = sinceRelease.elapsed();
                QCoreApplication::exit(0);
            } else if (sinceRelease.elapsed() > 30000) {
                QCoreApplication::exit(1);
            }
        });
        // Past the board's deadline: the read is given up, the marker says so, and the lock ends.
        QTimer::singleShot(7500, [&] {
            if (TForm1* form = board())
                seen.marker = form->session().faultMarker();
            seen.released = lock.release();
            sinceRelease.start();
            poll.start();
        });
        QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });

        const int code = StationStartup::run(
            { QStringLiteral("signin-board"), QStringLiteral("--meeting"), QStringLiteral("17") });
        QVERIFY(seen.shown);
        QCOMPARE(seen.waiting, BoardSession::waitingText());
        QVERIFY2(seen.marker.startsWith(QStringLiteral("数据库应答超时")), qPrintable(seen.marker));
        QVERIFY(seen.released);
        QCOMPARE(code, 0);
        // The catalogue is read again every 10 s until it loads.
        QVERIFY2(seen.meetingAfter >= 0 && seen.meetingAfter < 12000,
            qPrintable(QString::number(seen.meetingAfter)));
    }

    void meetingSelectedWithoutClick_data()
    {
        TestDatabase::addBackendRows("--meeting 17");
    }
    void meetingSelectedWithoutClick()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Startup));
        TForm1 form;
        form.setStartupMeeting(StartupMeeting::number(17));
        form.show(); // showing the board reads the catalogue, then selects
        QVERIFY(settle(form));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        QCOMPARE(form.session().state().MeetingNo, 17);
        QCOMPARE(child<ShadedLabel>(form, "LB_HYMC")->text(), QStringLiteral("年度总结大会"));
        QCOMPARE(child<ShadedLabel>(form, "LB_HYDD")->text(), QStringLiteral("会议地点：大礼堂"));
        QCOMPARE(child<ShadedLabel>(form, "LB_YDRS")->text(), QStringLiteral("应到人数：3"));
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：1"));
        QCOMPARE(child<ShadedLabel>(form, "LB_WDRS")->text(), QStringLiteral("还未签到：1"));
        QCOMPARE(child<ShadedLabel>(form, "LB_GCRS")->text(), QStringLiteral("公出请假：1"));
        QCOMPARE(child<QComboBox>(form, "CBName")->currentText().left(4), QStringLiteral("17; "));
        QVERIFY(child<QComboBox>(form, "CBName")->isHidden());
        QVERIFY(child<QTimer>(form, "Timer1")->isActive());
        QVERIFY(!child<QTimer>(form, "clockTimer")->isActive());
        QVERIFY(child<ColumnListBox>(form, "LB_WD")->placeholderText().isEmpty());
        QCOMPARE(
            child<ProportionStrip>(form, "proportion")->rateText(), QStringLiteral("到会率 33%"));
        // As with a pick, the catalogue's current row is the meeting's.
        QCOMPARE(
            form.session().state().cds_hy.fieldText(QStringLiteral("HYBH")), QStringLiteral("17"));
    }

    void meetingMissingAfterStart_data()
    {
        TestDatabase::addBackendRows("missing");
    }
    void meetingMissingAfterStart()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Startup));
        TForm1 form;
        form.setStartupMeeting(StartupMeeting::number(99));
        form.show();
        QVERIFY(settle(form));
        QCOMPARE(criticalTexts().size(), 1);
        QVERIFY2(criticalTexts().first().contains(QStringLiteral("会议编号“99”不在会议列表中")),
            qPrintable(criticalTexts().first()));
        QCOMPARE(form.session().state().MeetingNo, 0);
        QVERIFY(!child<QComboBox>(form, "CBName")->isHidden());
        // The catalogue read again later selects nothing by itself.
        MessageBox::clearHistory();
        form.FormShow();
        QVERIFY(settle(form));
        QVERIFY(criticalTexts().isEmpty());
    }

    void aliveBeforeChoice_data()
    {
        TestDatabase::addBackendRows("alive");
    }
    void aliveBeforeChoice()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addRegister(db, Register::Startup));
        TForm1 form;
        form.show();
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->placeholderText(),
            QStringLiteral("请在上方选择会议"));
        QVERIFY(!child<QTimer>(form, "Timer1")->isActive());
        QVERIFY(child<QTimer>(form, "clockTimer")->isActive());
        QCOMPARE(child<ShadedLabel>(form, "LB_SJ")->text(), QStringLiteral("时间："));
        QTRY_VERIFY_WITH_TIMEOUT(
            child<ShadedLabel>(form, "LB_SJ")->text() != QStringLiteral("时间："), 3000);
        QCOMPARE(form.session().state().RefreshTicks, 0); // the clock's own timer counts no tick
        QCOMPARE(
            child<ProportionStrip>(form, "proportion")->rateText(), QStringLiteral("到会率 —"));
    }

    void pointerHidesWhenStill()
    {
        QWidget window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PointerHider hider;
        hider.setDelay(50);
        QTRY_VERIFY(hider.isHidden());
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
        QTest::mouseMove(window.windowHandle(), QPoint(20, 30));
        QVERIFY(!hider.isHidden());
        QVERIFY(!QGuiApplication::overrideCursor());
        QTRY_VERIFY(hider.isHidden());
        QTest::mouseMove(window.windowHandle(), QPoint(40, 30));
        QVERIFY(!hider.isHidden());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
