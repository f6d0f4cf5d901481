// Tests of the board's session without a window: catalogue, selection, tally and its schedule,
// manual sign-in, on SQLite, PostgreSQL and the SQL Server-protocol (TDS) server.
#include "data/DB_Common.h"
#include "data/DataLink.h"
#include "data/RowTable.h"
#include "data/StationError.h"
#include "logic/session/BoardSession.h"
#include "logic/session/StartupMeeting.h"
#include "logic/tally/ArrivalTimes.h"
#include "tests/support/TableLock.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using Failure = Connection::Failure;
Q_DECLARE_METATYPE(Failure)

namespace {

const QDate Day = QDate::currentDate();
QDateTime noon()
{
    return QDateTime(Day, QTime(12, 0));
}

// Meeting 17 (all day, reader 3): 张三 and 李四 expected, 王小五 away. Meeting 12 (09:00 to
// 11:00, reader 5): 欧阳明月 expected, 陈镕 away.
bool addFixture(TestDatabase& db)
{
    return db.addMeeting(17, QStringLiteral("年度总结大会"), Day, QStringLiteral("00:01"),
               QStringLiteral("23:59"), QStringLiteral("00:00"), QStringLiteral("大礼堂"),
               QString(), 6)
        && db.addDevice(6, 3)
        && db.addMeeting(12, QStringLiteral("教学工作会议"), Day, QStringLiteral("09:00"),
            QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("报告厅"), QString(),
            2)
        && db.addDevice(2, 5)
        && db.addEmployee(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("办公室"))
        && db.addEmployee(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("财务处"))
        && db.addEmployee(QStringLiteral("003"), QStringLiteral("王小五"), QStringLiteral("人事处"))
        && db.addEmployee(
            QStringLiteral("004"), QStringLiteral("欧阳明月"), QStringLiteral("镕喆研究室"))
        && db.addEmployee(QStringLiteral("005"), QStringLiteral("陈镕"), QStringLiteral("后勤处"))
        && db.addAttendee(17, QStringLiteral("001")) && db.addAttendee(17, QStringLiteral("002"))
        && db.addAttendee(17, QStringLiteral("003"), true)
        && db.addAttendee(12, QStringLiteral("004"))
        && db.addAttendee(12, QStringLiteral("005"), true);
}

bool settle(BoardSession& session)
{
    return QTest::qWaitFor([&session] { return session.idle(); }, 20000);
}

// The catalogue read, then the meeting selected; true when it was applied.
bool open(BoardSession& session, int meeting)
{
    session.start();
    if (!settle(session) || !session.catalogueLoaded())
        return false;
    session.select(QString::number(meeting) + QLatin1Char(';'));
    return settle(session) && session.state().MeetingNo == meeting;
}

QStringList numbers(const RowSet& set)
{
    QStringList out;
    if (!set.isOpen())
        return out;
    const int gh = set.fieldIndex(QStringLiteral("GH"));
    for (int r = 0; r < set.recordCount(); ++r)
        out << set.text(r, gh);
    out.sort();
    return out;
}

BoardSession::Tally lastTally(const QSignalSpy& spy)
{
    return spy.isEmpty() ? BoardSession::Tally() : spy.last().at(0).value<BoardSession::Tally>();
}

// What a refused selection must leave as it was.
struct Shown
{
    int meetingNo;
    QString deviceList;
    QDateTime start;
    QStringList expected;
    QStringList arrived;
    QStringList absent;
    QStringList leave;
    quint64 generation;
    QString catalogueRow;

    explicit Shown(const BoardSession& s)
        : meetingNo(s.state().MeetingNo)
        , deviceList(s.state().DeviceList)
        , start(s.state().SignInStart)
        , expected(numbers(s.state().ads_source))
        , arrived(numbers(s.state().ads_result2))
        , absent(numbers(s.state().ads_result3))
        , leave(numbers(s.state().ads_result4))
        , generation(s.generation())
        , catalogueRow(s.state().cds_hy.fieldText(QStringLiteral("HYBH")))
    {
    }
    bool operator==(const Shown& o) const
    {
        return meetingNo == o.meetingNo && deviceList == o.deviceList && start == o.start
            && expected == o.expected && arrived == o.arrived && absent == o.absent
            && leave == o.leave && generation == o.generation && catalogueRow == o.catalogueRow;
    }
};

// Everything a tally shows, as text: counts, the arrived with their first times, the absent, the
// leave lines, the late count, the latest arrivals and the departments.
QStringList shownTally(const BoardSession& session, const BoardSession::Tally& tally)
{
    QStringList out;
    const BoardCounts c = session.counts();
    out << QStringLiteral("counts %1 %2 %3 %4")
               .arg(c.expected)
               .arg(c.arrived)
               .arg(c.absent)
               .arg(c.away);
    const RowSet& arrived = session.state().ads_result2;
    const int gh = arrived.fieldIndex(QStringLiteral("GH"));
    const int time = arrived.fieldIndex(AttendanceTally::SignInTimeField);
    for (int r = 0; r < arrived.recordCount(); ++r)
        out << QStringLiteral("arrived ") + arrived.text(r, gh) + QLatin1Char(' ')
                + QString::number(ArrivalTimes::fromValue(arrived.table().value(r, time)).msecs());
    out << QStringLiteral("absent ") + numbers(session.state().ads_result3).join(QLatin1Char(','));
    out << tally.absentLines << tally.leaveLines;
    out << QStringLiteral("late %1").arg(tally.late);
    for (const LatestArrivals::Entry& e : tally.latest)
        out << QStringLiteral("latest ") + e.name + QLatin1Char(' ')
                + QString::number(e.time.msecs());
    for (const DepartmentTally::Department& d : tally.departments)
        out << QStringLiteral("department %1 %2/%3").arg(d.name).arg(d.arrived).arg(d.expected);
    return out;
}

} // namespace

class TestBoardSession : public QObject
{
    Q_OBJECT

private slots:
    // A case that holds the worker up leaves workers that run their statement to its end; under
    // a sanitizer on a loaded machine three of those take well over half a minute.
    void cleanup() { QVERIFY(BoardDatabase::waitForStuckWorkers(120000)); }

    void keptItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("kept");
        const QString old17 = QStringLiteral("17; 年度总结大会; 2026/5/20;09:00~11:00");
        QTest::newRow("the item itself")
            << QStringLiteral("12; 教学工作会议; 2026/5/20;14:00~15:00") << old17 << 1;
        QTest::newRow("the meeting shown, its item changed") << old17 << old17 << 0;
        QTest::newRow("typed, not an item") << QStringLiteral("17;") << old17 << -1;
        QTest::newRow("being typed") << QStringLiteral("1") << QString() << -1;
        QTest::newRow("a number no longer there")
            << QStringLiteral("5; 消防演练; 2026/4/20;14:00~15:00")
            << QStringLiteral("5; 消防演练; 2026/4/20;14:00~15:00") << -1;
        QTest::newRow("nothing shown yet") << old17 << QString() << -1;
    }
    void keptItem()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, kept);
        const QStringList items = { QStringLiteral("17; 年度总结大会; 2026/5/20;09:30~11:00"),
            QStringLiteral("12; 教学工作会议; 2026/5/20;14:00~15:00") };
        QCOMPARE(BoardSession::keptItem(items, text, shown), kept);
    }

    // The health's words for each kind of failure: before the database was first reached and
    // after, with the time of a good tally before it or none; a good tally clears them.
    void healthMarker_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<bool>("goodTally");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("cannotConnect");
        QTest::newRow("never connected")
            << Failure::Connection << false << false << QStringLiteral("无法连接数据库") << true;
        QTest::newRow("connection lost")
            << Failure::Connection << true << true << QStringLiteral("连接中断") << false;
        QTest::newRow("connection lost before any tally")
            << Failure::Connection << true << false << QStringLiteral("连接中断") << false;
        QTest::newRow("refused read")
            << Failure::Statement << true << true << QStringLiteral("数据读取失败") << false;
        QTest::newRow("refused catalogue at start")
            << Failure::Statement << false << false << QStringLiteral("数据读取失败") << false;
        QTest::newRow("past its time limit")
            << Failure::Timeout << true << true << QStringLiteral("数据库应答超时") << false;
    }
    void healthMarker()
    {
        QFETCH(Failure, failure);
        QFETCH(bool, reached);
        QFETCH(bool, goodTally);
        QFETCH(QString, marker);
        QFETCH(bool, cannotConnect);
        BoardState state;
        state.SignInStart = QDateTime(Day, QTime(8, 30));
        state.SignInEnd = QDateTime(Day, QTime(11, 0));
        BoardDatabase database;
        ConnectionHealth health(database, state);
        QSignalSpy changed(&health, &ConnectionHealth::changed);
        if (reached)
            health.reached();
        if (goodTally)
            health.markFresh();
        QVERIFY(!health.stale());
        QCOMPARE(health.faultMarker(), QString());
        QCOMPARE(health.statusText(QDateTime(Day, QTime(9, 0))), QStringLiteral("正在签到..."));

        health.markStale(failure);
        QVERIFY(health.stale());
        QCOMPARE(health.failure(), failure);
        QCOMPARE(health.cannotConnect(), cannotConnect);
        const QString shown = goodTally
            ? marker + QLatin1Char(' ') + health.lastGoodTally().toString(QStringLiteral("HH:mm"))
            : marker;
        QCOMPARE(health.faultMarker(), shown);
        QCOMPARE(health.statusText(QDateTime(Day, QTime(9, 0))), shown);
        QVERIFY(health.statusWarns());
        QCOMPARE(changed.size(), goodTally ? 2 : 1);

        // The first read of the catalogue clears a fault marked before it, without a tally
        // time; a good tally clears any, with its time.
        health.reached();
        if (!reached) {
            QVERIFY(!health.stale());
            QCOMPARE(health.lastGoodTally().isValid(), goodTally);
            health.markStale(failure);
            QVERIFY(!health.cannotConnect());
        }
        health.markFresh();
        QVERIFY(!health.stale());
        QCOMPARE(health.failure(), Failure::None);
        QCOMPARE(health.faultMarker(), QString());
        QVERIFY(!health.statusWarns());
        QVERIFY(health.lastGoodTally().isValid());
        health.setNoDevices(true);
        QVERIFY(health.statusWarns());
        QCOMPARE(
            health.statusText(QDateTime(Day, QTime(9, 0))), QStringLiteral("本会议没有签到设备"));
    }

    // The desk writes nothing for someone the last tally counted as arrived: told at once with
    // the swipe's time, nothing goes out to the database.
    void signInDeskArrived()
    {
        BoardState state;
        RowTable arrived(QStringLiteral("ads_result2"));
        arrived.createInMemory(AttendanceTally::arrivedFields());
        arrived.appendValues({ QStringLiteral("张三"), QStringLiteral("001"),
            QStringLiteral("办公室"), QStringLiteral("2026-05-20 08:40:00") });
        state.ads_result2.take(arrived);
        BoardDatabase database;
        SignInDesk desk(database, state);
        QSignalSpy finished(&desk, &SignInDesk::finished);
        desk.request(QStringLiteral("001"), QStringLiteral("张三"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(2).value<ManualSignIn::Outcome>(),
            ManualSignIn::Outcome::AlreadyArrived);
        // With the time of the swipe that counted.
        QCOMPARE(finished.at(0).at(3).toString(), QStringLiteral("“张三”已经签到（08:40 刷卡）"));
        QVERIFY(database.idle());
        QVERIFY(!desk.manualSignIn().unsettled(QStringLiteral("001")));
        QVERIFY(desk.marked().isEmpty());
    }

    void catalogue_data() { TestDatabase::addBackendRows("catalogue"); }
    void catalogue()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        BoardSession session;
        QSignalSpy items(&session, &BoardSession::catalogueArrived);
        QSignalSpy errors(&session, &BoardSession::errorReported);
        session.start();
        QVERIFY(settle(session));
        QCOMPARE(items.size(), 1);
        const QStringList first = items.at(0).at(0).toStringList();
        QCOMPARE(first.size(), 2);
        QVERIFY2(
            first.at(0).startsWith(QStringLiteral("17; 年度总结大会; ")), qPrintable(first.at(0)));
        QCOMPARE(items.at(0).at(1).toBool(), false);
        // Nothing is selected by reading the catalogue; its current row is its last.
        QCOMPARE(session.state().MeetingNo, 0);
        QCOMPARE(session.state().cds_hy.fieldText(QStringLiteral("HYBH")), QStringLiteral("12"));
        QVERIFY(!session.refreshTimer()->isActive());

        // The drop-down opening reads it again, keeping the selection.
        QVERIFY(db.addMeeting(30, QStringLiteral("新增会议"), Day, QStringLiteral("16:00"),
            QStringLiteral("17:00"), QStringLiteral("00:10"), QStringLiteral("会议室"), QString(),
            2));
        session.reloadCatalogue();
        QVERIFY(settle(session));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1).at(0).toStringList().size(), 3);
        QCOMPARE(items.at(1).at(1).toBool(), true);
        QVERIFY(errors.isEmpty());
    }

    // The catalogue cannot be read: one report, read again every 10 s; a reload says nothing.
    void catalogueUnreadable_data() { TestDatabase::addBackendRows("unreadable"); }
    void catalogueUnreadable()
    {
        STATION_SETUP_DB(db);
        QVERIFY(db.exec(QStringLiteral("drop table T_KQ_HYDJ")));
        BoardSession session;
        QSignalSpy items(&session, &BoardSession::catalogueArrived);
        QSignalSpy errors(&session, &BoardSession::errorReported);
        session.start();
        QVERIFY(settle(session));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.at(0).at(0).toString().startsWith(QStringLiteral("无法读取会议列表：")),
            qPrintable(errors.at(0).at(0).toString()));
        // The missing table is named in the customer's words, and the retry is promised.
        QVERIFY2(errors.at(0).at(0).toString().contains(QStringLiteral("没有会议登记表 T_KQ_HYDJ")),
            qPrintable(errors.at(0).at(0).toString()));
        QVERIFY2(errors.at(0).at(0).toString().endsWith(QStringLiteral("程序每 10 秒自动重试")),
            qPrintable(errors.at(0).at(0).toString()));
        QVERIFY(!session.catalogueLoaded());
        QTimer* retry = session.findChild<QTimer*>(QStringLiteral("catalogueRetry"));
        QVERIFY(retry && retry->isActive());
        QCOMPARE(retry->interval(), 10000);
        QMetaObject::invokeMethod(retry, "timeout"); // the 10 s timer, without the wait
        QVERIFY(settle(session));
        session.reloadCatalogue();
        QVERIFY(settle(session));
        QCOMPARE(errors.size(), 1);
        QVERIFY(items.isEmpty());
        // Selecting before the catalogue is read is refused at once.
        QVERIFY_THROWS_EXCEPTION(StationError, session.select(QStringLiteral("17;")));
    }

    // A register without a column an item is made of: the catalogue's read fails as a refused
    // read ("数据读取失败"), the log names the column, the read is tried every 10 s, and once
    // the column is back the catalogue shows.
    void catalogueWithoutColumn_data()
    {
        QTest::addColumn<QString>("column");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow(tag + ": without HYMC") << QStringLiteral("HYMC");
            QTest::newRow(tag + ": without RQ") << QStringLiteral("RQ");
        }
    }
    void catalogueWithoutColumn()
    {
        QFETCH(QString, column);
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        QVERIFY(db.dropColumn(QStringLiteral("T_KQ_HYDJ"), column));
        BoardSession session;
        QSignalSpy items(&session, &BoardSession::catalogueArrived);
        QSignalSpy errors(&session, &BoardSession::errorReported);
        const QRegularExpression logged(QStringLiteral("^work on .* failed: .*%1").arg(column),
            QRegularExpression::CaseInsensitiveOption);
        QTest::ignoreMessage(QtWarningMsg, logged);
        session.start();
        QVERIFY(settle(session));
        QVERIFY(!session.catalogueLoaded());
        QVERIFY(session.stale());
        QCOMPARE(session.failure(), Connection::Failure::Statement);
        QCOMPARE(session.faultMarker(), QStringLiteral("数据读取失败"));
        QCOMPARE(session.statusText(), QStringLiteral("数据读取失败"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.at(0).at(0).toString().startsWith(QStringLiteral("无法读取会议列表：")),
            qPrintable(errors.at(0).at(0).toString()));
        QTimer* retry = session.findChild<QTimer*>(QStringLiteral("catalogueRetry"));
        QVERIFY(retry && retry->isActive());
        QCOMPARE(retry->interval(), 10000);

        // Still without it: the retry fails the same way and reports nothing new.
        QTest::ignoreMessage(QtWarningMsg, logged);
        QMetaObject::invokeMethod(retry, "timeout");
        QVERIFY(settle(session));
        QVERIFY(!session.catalogueLoaded());
        QCOMPARE(session.faultMarker(), QStringLiteral("数据读取失败"));
        QCOMPARE(errors.size(), 1);
        QVERIFY(items.isEmpty());
        QVERIFY(retry->isActive());

        // The column back, with its values: the next retry shows the catalogue.
        const bool date = column == QLatin1String("RQ");
        const QString type = !date                              ? QStringLiteral("varchar(200)")
            : db.backend() == TestDatabase::Backend::PostgreSQL ? QStringLiteral("timestamp")
                                                                : QStringLiteral("datetime");
        QVERIFY(db.addColumn(QStringLiteral("T_KQ_HYDJ"), column, type));
        const QString update
            = QStringLiteral("update T_KQ_HYDJ set %1 = ? where HYBH = ?").arg(column);
        QVERIFY(db.exec(update,
            { date ? QVariant(QDateTime(Day, QTime())) : QVariant(QStringLiteral("年度总结大会")),
                17 }));
        QVERIFY(db.exec(update,
            { date ? QVariant(QDateTime(Day, QTime())) : QVariant(QStringLiteral("教学工作会议")),
                12 }));
        if (db.backend() == TestDatabase::Backend::SQLite) {
            // Qt's SQLite driver sizes a statement's first row before SQLite prepares it again
            // for a schema another connection changed, and loses that row's added column: the
            // worker's connection reads the new schema first, as the board's next tally would.
            session.database().request(
                [](Connection& c) {
                    return ExecuteSql(c, QStringLiteral("select 1 from T_KQ_HYDJ"));
                },
                [](const Reply<bool>&) {});
            QVERIFY(settle(session));
        }
        QMetaObject::invokeMethod(retry, "timeout");
        QVERIFY(settle(session));
        QVERIFY(session.catalogueLoaded());
        QCOMPARE(items.size(), 1);
        const QStringList shown = items.at(0).at(0).toStringList();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(
            shown.at(0).startsWith(QStringLiteral("17; 年度总结大会; ")), qPrintable(shown.at(0)));
        QVERIFY2(
            shown.at(1).startsWith(QStringLiteral("12; 教学工作会议; ")), qPrintable(shown.at(1)));
        QVERIFY(!retry->isActive());
        QVERIFY(!session.stale());
        QCOMPARE(session.faultMarker(), QString());
        QCOMPARE(errors.size(), 1);
        session.select(QStringLiteral("17;"));
        QVERIFY(settle(session));
        QCOMPARE(session.state().MeetingNo, 17);
    }

    void selection_data() { TestDatabase::addBackendRows("selection"); }
    void selection()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        BoardSession session;
        QSignalSpy selected(&session, &BoardSession::meetingSelected);
        QSignalSpy tallies(&session, &BoardSession::tallyShown);
        QSignalSpy errors(&session, &BoardSession::errorReported);
        QVERIFY(open(session, 12));
        QVERIFY(errors.isEmpty());
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 12);
        const MeetingHeader header = selected.at(0).at(1).value<MeetingHeader>();
        QCOMPARE(header.nameLine1, QStringLiteral("教学工作会议"));
        QCOMPARE(header.nameLine2, QString());
        QCOMPARE(header.place, QStringLiteral("会议地点：报告厅"));
        QCOMPARE(header.time, QStringLiteral("开始时间：09:00"));
        QCOMPARE(session.state().SignInStart, QDateTime(Day, QTime(8, 30)));
        QCOMPARE(session.state().SignInEnd, QDateTime(Day, QTime(11, 0)));
        QCOMPARE(session.state().DeviceList, QStringLiteral("5"));
        QCOMPARE(numbers(session.state().ads_source), (QStringList { "004", "005" }));
        QCOMPARE(numbers(session.state().ads_result4), QStringList { "005" });
        QCOMPARE(session.state().cds_hy.fieldText(QStringLiteral("HYBH")), QStringLiteral("12"));

        // The first tally comes with the selection.
        QCOMPARE(tallies.size(), 1);
        const BoardSession::Tally tally = lastTally(tallies);
        QCOMPARE(tally.counts.expected, 2);
        QCOMPARE(tally.counts.arrived, 0);
        QCOMPARE(tally.counts.absent, 1);
        QCOMPARE(tally.counts.away, 1);
        QCOMPARE(tally.leaveLines, QStringList { QStringLiteral("陈镕/后勤处") });
        QCOMPARE(tally.absentLines.size(), 1);
        QVERIFY(tally.absentLines.first().contains(QStringLiteral("欧阳明月")));
        QCOMPARE(session.generation(), quint64(1));
        QVERIFY(!session.stale());
        QVERIFY(session.lastGoodTally().isValid());
        // The status line follows the clock through the window 08:30–11:00.
        QCOMPARE(
            session.statusText(QDateTime(Day, QTime(8, 29, 59))), QStringLiteral("签到未开始"));
        QCOMPARE(session.statusText(QDateTime(Day, QTime(8, 30))), QStringLiteral("正在签到..."));
        QCOMPARE(session.statusText(QDateTime(Day, QTime(11, 0))), QStringLiteral("正在签到..."));
        QCOMPARE(session.statusText(QDateTime(Day, QTime(11, 0, 1))), QStringLiteral("签到已结束"));
        QVERIFY(session.refreshTimer()->isActive());
    }

    // Two selections out at once: only the later one is applied.
    void laterSelectionSupersedes_data() { TestDatabase::addBackendRows("supersede"); }
    void laterSelectionSupersedes()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        BoardSession session;
        QSignalSpy selected(&session, &BoardSession::meetingSelected);
        QSignalSpy refused(&session, &BoardSession::selectionRefused);
        session.start();
        QVERIFY(settle(session));
        session.select(QStringLiteral("12;"));
        QVERIFY(session.selectionOut());
        session.select(QStringLiteral("17;"));
        QVERIFY(settle(session));
        QVERIFY(!session.selectionOut());
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 17);
        QVERIFY(refused.isEmpty());
        QCOMPARE(session.state().MeetingNo, 17);
        QCOMPARE(session.generation(), quint64(1));
        QCOMPARE(numbers(session.state().ads_source), (QStringList { "001", "002", "003" }));
        QCOMPARE(numbers(session.state().ads_result4), QStringList { "003" });
    }

    // Refused at once (not in the catalogue, not a number) or by the server: the meeting on
    // the board stays whole.
    void refusedSelectionKeepsMeeting_data() { TestDatabase::addBackendRows("refused"); }
    void refusedSelectionKeepsMeeting()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        BoardSession session;
        QVERIFY(open(session, 17));
        const Shown before(session);
        QSignalSpy selected(&session, &BoardSession::meetingSelected);
        QSignalSpy refused(&session, &BoardSession::selectionRefused);
        QSignalSpy errors(&session, &BoardSession::errorReported);

        QVERIFY_THROWS_EXCEPTION(StationError, session.select(QStringLiteral("99;")));
        QVERIFY_THROWS_EXCEPTION(StationError, session.select(QStringLiteral("abc;")));
        QVERIFY(!session.selectionOut());
        QVERIFY(Shown(session) == before);

        QVERIFY(db.exec(QStringLiteral("drop table T_KQ_YHRYDJ")));
        session.select(QStringLiteral("12;"));
        QVERIFY(settle(session));
        QCOMPARE(refused.size(), 1);
        QVERIFY(selected.isEmpty());
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.at(0).at(0).toString().startsWith(
                     QStringLiteral("无法打开会议“教学工作会议”：")),
            qPrintable(errors.at(0).at(0).toString()));
        QVERIFY(Shown(session) == before);
        // The server answered and refused: the connection is not broken.
        QVERIFY(!session.stale());
        QVERIFY(session.refreshTimer()->isActive());
    }

    // A swipe is counted at the next tally, not before.
    void tallyCountsSwipe_data() { TestDatabase::addBackendRows("tally"); }
    void tallyCountsSwipe()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        BoardSession session;
        QSignalSpy tallies(&session, &BoardSession::tallyShown);
        QVERIFY(open(session, 17));
        QCOMPARE(lastTally(tallies).counts.arrived, 0);
        QVERIFY(db.addSwipe(QStringLiteral("001"), noon(), 3));
        QVERIFY(db.addSwipe(QStringLiteral("002"), noon(), 9)); // not a reader of the meeting
        QCOMPARE(numbers(session.state().ads_result2), QStringList());

        session.tally();
        QVERIFY(settle(session));
        QCOMPARE(tallies.size(), 2);
        const BoardSession::Tally tally = lastTally(tallies);
        QCOMPARE(tally.counts.arrived, 1);
        QCOMPARE(tally.counts.absent, 1);
        QCOMPARE(tally.leaveLines, QStringList { QStringLiteral("王小五/人事处") });
        QCOMPARE(numbers(session.state().ads_result2), QStringList { "001" });
        QCOMPARE(numbers(session.state().ads_result3), QStringList { "002" });
        QVERIFY(!session.stale());
    }

    // A tally still out when another meeting is selected: its counts never replace the new
    // meeting's, whatever order the answers come back in.
    void tallyOfPreviousMeeting_data() { TestDatabase::addBackendRows("previous meeting"); }
    void tallyOfPreviousMeeting()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        BoardSession session;
        QVERIFY(open(session, 17));
        QVERIFY(db.addSwipe(QStringLiteral("001"), noon(), 3));
        QSignalSpy tallies(&session, &BoardSession::tallyShown);
        QSignalSpy settled(&session, &BoardSession::tallySettled);
        session.tally();
        QVERIFY(!session.idle());
        session.select(QStringLiteral("12;"));
        QVERIFY(settle(session));
        // The tally of 17 and then the first tally of 12, which follows its selection.
        QCOMPARE(settled.size(), 2);
        QCOMPARE(session.state().MeetingNo, 12);
        QCOMPARE(session.generation(), quint64(2));
        const BoardSession::Tally shown = lastTally(tallies);
        QCOMPARE(shown.counts.expected, 2);
        QCOMPARE(shown.counts.arrived, 0);
        QCOMPARE(numbers(session.state().ads_result2), QStringList());
        QCOMPARE(numbers(session.state().ads_result3), QStringList { "004" });
    }

    // Timer1's ticks: the tally every tenth, skipped while a selection is out.
    void schedule_data() { TestDatabase::addBackendRows("schedule"); }
    void schedule()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        BoardSession session;
        QVERIFY(open(session, 17));
        QCOMPARE(session.refreshTimer()->interval(), 1000);
        QSignalSpy ticked(&session, &BoardSession::ticked);
        QSignalSpy settled(&session, &BoardSession::tallySettled);
        QVERIFY(db.addSwipe(QStringLiteral("001"), noon(), 3));
        // The counter went to 0 at start: the first periodic tally is the 11th tick.
        for (int tick = 1; tick <= 10; ++tick)
            session.tick();
        QVERIFY(session.idle());
        QCOMPARE(settled.size(), 0);
        session.tick();
        QVERIFY(settle(session));
        QCOMPARE(ticked.size(), 11);
        QCOMPARE(settled.size(), 1);
        QCOMPARE(session.state().RefreshTicks, 1);
        QCOMPARE(numbers(session.state().ads_result2), QStringList { "001" });

        // A selection out: the tally is skipped, nothing goes out for it; the one that settles
        // is the new meeting's first tally.
        session.select(QStringLiteral("12;"));
        session.tally();
        QVERIFY(settle(session));
        QCOMPARE(settled.size(), 2);
        QCOMPARE(session.state().MeetingNo, 12);
        QCOMPARE(session.tallySchedule().lastRead(), TallySchedule::Read::Full);
    }

    // A set the tally reads without its person fields: the tally fails as a refused read
    // whose reason, naming the set, is in the log; the lists stay as they were.
    void tallyWithoutPersonFields_data()
    {
        QTest::addColumn<QString>("set");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow(tag + ": leave") << QStringLiteral("ads_result4");
            QTest::newRow(tag + ": expected") << QStringLiteral("ads_source");
        }
    }
    void tallyWithoutPersonFields()
    {
        QFETCH(QString, set);
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        BoardSession session;
        QVERIFY(open(session, 17));
        QVERIFY(db.addSwipe(QStringLiteral("001"), noon(), 3));
        const QStringList absentBefore = numbers(session.state().ads_result3);
        RowSet& changed = set == QLatin1String("ads_source") ? session.state().ads_source
                                                             : session.state().ads_result4;
        RowTable numbersOnly(set);
        numbersOnly.createInMemory({ { QStringLiteral("GH"), 20 } });
        numbersOnly.appendValues({ QStringLiteral("003") });
        changed.take(numbersOnly);
        QSignalSpy tallies(&session, &BoardSession::tallyShown);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^work on .* failed: 数据集“%1”缺少 Name、GH 或 "
                                              "BMMC 字段$")
                                   .arg(set)));
        session.tally();
        QVERIFY(settle(session));
        QVERIFY(tallies.isEmpty());
        QVERIFY(session.stale());
        QCOMPARE(session.failure(), Connection::Failure::Statement);
        QVERIFY2(session.faultMarker().startsWith(QStringLiteral("数据读取失败 ")),
            qPrintable(session.faultMarker()));
        QCOMPARE(numbers(session.state().ads_result2), QStringList());
        QCOMPARE(numbers(session.state().ads_result3), absentBefore);
    }

    void manualSignIn_data()
    {
        QTest::addColumn<bool>("rejected");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow(tag + ": written") << false;
            QTest::newRow(tag + ": rejected") << true;
        }
    }
    void manualSignIn()
    {
        QFETCH(bool, rejected);
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        BoardSession session;
        QVERIFY(open(session, 17));
        if (rejected)
            QVERIFY(db.exec(QStringLiteral("drop table T_MJ_SJCJ")));
        QSignalSpy finished(&session, &BoardSession::manualSignInFinished);
        session.requestManualSignIn(QStringLiteral("002"), QStringLiteral("李四"));
        QVERIFY(settle(session));
        QCOMPARE(finished.size(), 1);
        const QList<QVariant> outcome = finished.at(0);
        QCOMPARE(outcome.at(0).toString(), QStringLiteral("002"));
        QCOMPARE(outcome.at(1).toString(), QStringLiteral("李四"));
        QCOMPARE(outcome.at(2).value<ManualSignIn::Outcome>(),
            rejected ? ManualSignIn::Outcome::Refused : ManualSignIn::Outcome::Written);
        RowSet& absent = session.state().ads_result3;
        QVERIFY(absent.locate(QStringLiteral("GH"), QStringLiteral("002")));
        const QString note
            = session.state()
                  .DataSource4.headerData(absent.currentRow(), Qt::Vertical, Qt::ToolTipRole)
                  .toString();
        if (rejected) {
            // A reason of our own, then the database's, and no mark.
            const QString prefix = QStringLiteral("手动签到失败：")
                + ManualSignIn::insertReason(ManualSignIn::Cause::MissingTable)
                + QStringLiteral("。详细信息：");
            QVERIFY2(outcome.at(3).toString().startsWith(prefix)
                    && outcome.at(3).toString().size() > prefix.size(),
                qPrintable(outcome.at(3).toString()));
            QVERIFY(session.manualSignIns().isEmpty());
            QCOMPARE(note, QString());
            return;
        }
        QCOMPARE(outcome.at(3).toString(), ManualSignIn::writtenText(QStringLiteral("李四")));
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ"), QStringLiteral("GH = ?"),
                     { QStringLiteral("002") }),
            1);
        QCOMPARE(note, BoardSession::manualSignInNote());

        // Only a reader's swipe counts: still absent and marked after a tally.
        session.tally();
        QVERIFY(settle(session));
        QVERIFY(absent.locate(QStringLiteral("GH"), QStringLiteral("002")));
        QVERIFY(session.manualSignIns().contains(QStringLiteral("002")));
        // The swipe arrives: the mark goes with the person.
        QVERIFY(db.addSwipe(QStringLiteral("002"), noon(), 3));
        session.tally();
        QVERIFY(settle(session));
        QVERIFY(!absent.locate(QStringLiteral("GH"), QStringLiteral("002")));
        QVERIFY(session.manualSignIns().isEmpty());
    }

    // A morning of swipes: every refresh (which reads only the swipes since shortly before the
    // latest counted) shows what a full tally of a second session shows at that moment; a swipe
    // stored late with a time further back (3 hours, or before an arrival's counted first swipe)
    // is counted by the full read five minutes on, at once after a failure cleared and after a
    // change of meeting. The clock of the full reads is the test's.
    // A reader whose clock runs an hour fast stamps a swipe ahead of the board's clock: the
    // refreshes after it still count the swipes stamped right, at once.
    void readerAheadOfTheClock_data() { TestDatabase::addBackendRows("reader ahead"); }
    void readerAheadOfTheClock()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        BoardSession board;
        QDateTime clock = noon();
        board.tallySchedule().setClock([&clock] { return clock; });
        QVERIFY(open(board, 17));
        board.refreshTimer()->stop();
        auto refresh = [&] {
            clock = clock.addSecs(10);
            for (int tick = 0; tick < 11; ++tick)
                board.tick();
            return settle(board) && board.tallySchedule().lastRead() == TallySchedule::Read::Since;
        };
        board.state().RefreshTicks = 0;
        QVERIFY(db.addSwipe(QStringLiteral("001"), noon().addSecs(3600), 3));
        QVERIFY(refresh());
        QCOMPARE(numbers(board.state().ads_result2), QStringList { "001" });
        QVERIFY(db.addSwipe(QStringLiteral("002"), clock.addSecs(5), 3));
        QVERIFY(refresh());
        QCOMPARE(numbers(board.state().ads_result2), QStringList({ "001", "002" }));
        // Its own later swipes as well as others' in the same stretch.
        QVERIFY(db.addSwipe(QStringLiteral("003"), clock.addSecs(5), 3));
        QVERIFY(refresh());
        QCOMPARE(board.counts().arrived, 3);
    }

    void refreshesEqualFullTallies_data() { TestDatabase::addBackendRows("morning"); }
    void refreshesEqualFullTallies()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        for (const char* gh : { "006", "007", "008" }) {
            QVERIFY(db.addEmployee(
                QString::fromLatin1(gh), QStringLiteral("职员") + gh, QStringLiteral("办公室")));
            QVERIFY(db.addAttendee(17, QString::fromLatin1(gh)));
        }
        BoardSession board;
        BoardSession full;
        QDateTime clock = noon();
        board.tallySchedule().setClock([&clock] { return clock; });
        QSignalSpy boardTallies(&board, &BoardSession::tallyShown);
        QSignalSpy fullTallies(&full, &BoardSession::tallyShown);
        QVERIFY(open(board, 17));
        QVERIFY(open(full, 17));
        QCOMPARE(board.tallySchedule().lastRead(), TallySchedule::Read::Full);
        // The refreshes are the test's ticks alone.
        board.refreshTimer()->stop();
        full.refreshTimer()->stop();
        const QDateTime base(Day, QTime(10, 0));
        // One refresh of the board (Timer1's tenth tick) and a full tally of the other session.
        auto refresh = [&](TallySchedule::Read read) {
            for (int tick = 0; tick < 11; ++tick)
                board.tick();
            full.tally();
            if (!settle(board) || !settle(full))
                return false;
            if (board.tallySchedule().lastRead() != read) {
                qWarning("read %d, expected %d", int(board.tallySchedule().lastRead()), int(read));
                return false;
            }
            return true;
        };
        auto same = [&] {
            return shownTally(board, lastTally(boardTallies))
                == shownTally(full, lastTally(fullTallies));
        };
        board.state().RefreshTicks = 0;

        // Arrivals at the meeting's reader, a swipe elsewhere, a second swipe of an arrival.
        QVERIFY(db.addSwipe(QStringLiteral("001"), base, 3));
        QVERIFY(db.addSwipe(QStringLiteral("002"), base.addSecs(10), 9));
        QVERIFY(refresh(TallySchedule::Read::Since));
        QCOMPARE(
            shownTally(board, lastTally(boardTallies)), shownTally(full, lastTally(fullTallies)));
        QCOMPARE(board.counts().arrived, 1);
        QVERIFY(db.addSwipe(QStringLiteral("006"), base.addSecs(60), 3));
        QVERIFY(db.addSwipe(QStringLiteral("001"), base.addSecs(70), 3));
        // Stored a little late: inside the look-back, counted at once.
        QVERIFY(db.addSwipe(QStringLiteral("007"), base.addSecs(30), 3));
        QVERIFY(refresh(TallySchedule::Read::Since));
        QVERIFY(same());
        QCOMPARE(board.counts().arrived, 3);

        // Stored late with times further back: 008 three hours before, 001 before its counted
        // first swipe. A refresh may not have them yet; the full read five minutes after the
        // last one does.
        QVERIFY(db.addSwipe(QStringLiteral("008"), base.addSecs(-3 * 3600), 3));
        QVERIFY(db.addSwipe(QStringLiteral("001"), base.addSecs(-600), 3));
        QVERIFY(db.addSwipe(QStringLiteral("002"), base.addSecs(120), 3));
        clock = clock.addSecs(60);
        QVERIFY(refresh(TallySchedule::Read::Since));
        QCOMPARE(board.counts().arrived, 4);
        QVERIFY(!numbers(board.state().ads_result2).contains(QStringLiteral("008")));
        clock = clock.addSecs(TallySchedule::FullReadSeconds);
        QVERIFY(refresh(TallySchedule::Read::Full));
        QVERIFY(same());
        QCOMPARE(board.counts().arrived, 5);
        clock = clock.addSecs(10);
        QVERIFY(refresh(TallySchedule::Read::Since));
        QVERIFY(same());

        // A refresh that fails; a swipe stored late meanwhile is counted by the full read that
        // follows at once.
        QVERIFY(db.exec(QStringLiteral("delete from T_KQ_SJCJ where GH = ?"), { "008" }));
        {
            TableLock lock(db, QStringLiteral("T_KQ_SJCJ"));
            QVERIFY(lock.take());
            board.database().setDeadline(1000);
            for (int tick = 0; tick < 11; ++tick)
                board.tick();
            QVERIFY(settle(board));
            QVERIFY(board.stale());
            QVERIFY(lock.release());
        }
        QVERIFY(BoardDatabase::waitForStuckWorkers(60000));
        board.database().setDeadline(5000);
        QVERIFY(db.addSwipe(QStringLiteral("008"), base.addSecs(-2 * 3600), 3));
        clock = clock.addSecs(10);
        QVERIFY(refresh(TallySchedule::Read::Full));
        QVERIFY(!board.stale());
        QVERIFY(same());
        clock = clock.addSecs(10);
        QVERIFY(refresh(TallySchedule::Read::Since));
        QVERIFY(same());

        // Another meeting and back: its first tally reads everything, the late swipe with it.
        QVERIFY(db.exec(QStringLiteral("delete from T_KQ_SJCJ where GH = ?"), { "008" }));
        QVERIFY(refresh(TallySchedule::Read::Since));
        board.select(QStringLiteral("12;"));
        QVERIFY(settle(board));
        QCOMPARE(board.tallySchedule().lastRead(), TallySchedule::Read::Full);
        QVERIFY(db.addSwipe(QStringLiteral("008"), base.addSecs(-3 * 3600), 3));
        board.select(QStringLiteral("17;"));
        QVERIFY(settle(board));
        QCOMPARE(board.tallySchedule().lastRead(), TallySchedule::Read::Full);
        full.tally();
        QVERIFY(settle(full));
        QVERIFY(same());
        QCOMPARE(board.counts().arrived, 5);
    }

    // Started with a meeting while the swipes are locked for 8 s: the meeting is applied with
    // its header, the marker says the database is slow to answer within 10 s, nothing is
    // reported, the counts stay unknown; once the lock goes, the next refresh brings them.
    void slowFirstTallyKeepsMeeting_data() { TestDatabase::addBackendRows("slow first tally"); }
    void slowFirstTallyKeepsMeeting()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        QVERIFY(db.addSwipe(QStringLiteral("001"), noon(), 3));
        TableLock lock(db, QStringLiteral("T_KQ_SJCJ"));
        BoardSession session;
        QSignalSpy selected(&session, &BoardSession::meetingSelected);
        QSignalSpy errors(&session, &BoardSession::errorReported);
        QSignalSpy tallies(&session, &BoardSession::tallyShown);
        session.setStartupMeeting(StartupMeeting::number(17));
        connect(&session, &BoardSession::startupMeetingFound, &session,
            [&session](int row) { session.select(session.catalogueItems().at(row), row); });
        // SQLite's lock holds every table: it is taken once the meeting's own sets are read.
        const bool sqlite = db.backend() == TestDatabase::Backend::SQLite;
        if (sqlite)
            connect(&session, &BoardSession::meetingSelected, &session, [&lock] { lock.take(); });
        else
            QVERIFY(lock.take());
        QElapsedTimer started;
        started.start();
        QTimer::singleShot(8000, &session, [&lock] { lock.release(); });
        session.start();
        QTRY_VERIFY_WITH_TIMEOUT(session.faultMarker() == QStringLiteral("数据库应答超时"), 10000);
        QVERIFY(started.elapsed() < 10000);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(
            selected.at(0).at(1).value<MeetingHeader>().nameLine1, QStringLiteral("年度总结大会"));
        QCOMPARE(session.state().MeetingNo, 17);
        QVERIFY(!session.counts().tallied);
        QVERIFY(!session.state().ads_result2.isOpen());
        QVERIFY(tallies.isEmpty());
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).value(0).toString()));
        QVERIFY(session.refreshTimer()->isActive());

        // The lock goes at 8 s; the refresh after it (every 10 s) counts.
        QTRY_VERIFY_WITH_TIMEOUT(started.elapsed() > 8000, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(session.counts().tallied, 15000);
        QCOMPARE(session.counts().arrived, 1);
        QCOMPARE(session.counts().absent, 1);
        QVERIFY(!session.stale());
        QVERIFY(errors.isEmpty());
        session.refreshTimer()->stop();
    }

    // The catalogue cannot be read at start: the board is stale from the first moment, with the
    // words of what went wrong (a board that never reached its database says so, not that a
    // connection broke), reported once; the retry that reads it clears the marker, and no
    // tally time is made up.
    void startFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("words");
        QTest::addColumn<bool>("cannotConnect");
        QTest::newRow("no database file") << "file"
                                          << "无法连接数据库" << true;
        QTest::newRow("no meeting register") << "table"
                                             << "数据读取失败" << false;
        QTest::newRow("meeting register locked") << "lock"
                                                 << "数据库应答超时" << false;
    }
    void startFaults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, words);
        QFETCH(bool, cannotConnect);
        STATION_SETUP_DB_FOR(db, TestDatabase::Backend::SQLite, AttendanceSchema::Keys::Varying);
        QVERIFY(addFixture(db));
        auto writeLink = [](const QString& init) {
            QFile udl(QStringLiteral("ado.udl"));
            return udl.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && udl.write(DataLink::encodeUdl(init)) > 0;
        };
        if (fault == QLatin1String("file"))
            QVERIFY(writeLink(QStringLiteral("Provider=SQLite;Data Source=moved.db")));
        else if (fault == QLatin1String("table"))
            QVERIFY(db.exec(QStringLiteral("alter table T_KQ_HYDJ rename to T_KQ_HYDJ_OLD")));
        else
            QVERIFY(db.exec(QStringLiteral("begin exclusive")));

        BoardSession session;
        QSignalSpy errors(&session, &BoardSession::errorReported);
        session.start();
        QVERIFY(settle(session));
        const bool stale = session.stale();
        const QString status = session.statusText();
        const bool noConnection = session.cannotConnect();
        const bool warns = session.statusWarns();
        if (fault == QLatin1String("file"))
            QVERIFY(writeLink(db.initString()));
        else if (fault == QLatin1String("table"))
            QVERIFY(db.exec(QStringLiteral("alter table T_KQ_HYDJ_OLD rename to T_KQ_HYDJ")));
        else
            QVERIFY(db.exec(QStringLiteral("rollback")));
        QVERIFY(!session.catalogueLoaded());
        QVERIFY(stale);
        QCOMPARE(status, words);
        QCOMPARE(noConnection, cannotConnect);
        QVERIFY(warns);
        QCOMPARE(errors.size(), 1);

        QTimer* retry = session.findChild<QTimer*>(QStringLiteral("catalogueRetry"));
        QVERIFY(retry->isActive());
        QMetaObject::invokeMethod(retry, "timeout");
        QVERIFY(settle(session));
        QVERIFY(session.catalogueLoaded());
        QVERIFY(!retry->isActive());
        QVERIFY(!session.stale());
        QVERIFY(!session.cannotConnect());
        QCOMPARE(session.statusText(), QStringLiteral("请选择会议"));
        QVERIFY(!session.statusWarns());
        QVERIFY(!session.lastGoodTally().isValid());
        QCOMPARE(errors.size(), 1);
        session.select(QStringLiteral("17;"));
        QVERIFY(settle(session));
        QCOMPARE(session.state().MeetingNo, 17);
        QVERIFY(session.lastGoodTally().isValid());
    }

    // Work given up on at the deadline is answered with a failure of its own: the tally marks
    // the board stale with the words of a statement past its time limit (a fresh connection
    // still answers, so the connection is not taken for lost), the sign-in says the server did
    // not answer, a selection or a first catalogue load is refused with the deadline in its
    // words, and what is shown stays whole. The statement held up is one SQLite takes seconds
    // over.
    void givenUpWork()
    {
        STATION_SETUP_DB_FOR(db, TestDatabase::Backend::SQLite, AttendanceSchema::Keys::Varying);
        QVERIFY(addFixture(db));
        BoardSession session;
        QVERIFY(open(session, 17));
        const Shown before(session);
        session.database().setDeadline(1000);
        QSignalSpy errors(&session, &BoardSession::errorReported);
        QSignalSpy refused(&session, &BoardSession::selectionRefused);
        QSignalSpy finished(&session, &BoardSession::manualSignInFinished);
        QSignalSpy tallies(&session, &BoardSession::tallySettled);
        auto holdUp = [&session] {
            session.database().request(
                [](Connection& c) {
                    RowTable r(QStringLiteral("slow"));
                    return OpenSql(c, r,
                        QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 "
                                       "from r where n < 20000000) select count(*) from r"));
                },
                [](const Reply<bool>&) {});
        };

        holdUp();
        session.tally();
        session.requestManualSignIn(QStringLiteral("002"), QStringLiteral("李四"));
        session.reloadCatalogue();
        QVERIFY(settle(session));
        QCOMPARE(tallies.size(), 1);
        QVERIFY(session.stale());
        QCOMPARE(session.failure(), Connection::Failure::Timeout);
        QVERIFY2(session.statusText().startsWith(QStringLiteral("数据库应答超时 ")),
            qPrintable(session.statusText()));
        // The sign-in waited behind the statement held up: not known when given up on, then
        // certainly not written once the stuck worker dropped it unstarted.
        QCOMPARE(
            finished.at(0).at(2).value<ManualSignIn::Outcome>(), ManualSignIn::Outcome::Unknown);
        QCOMPARE(finished.at(0).at(3).toString(),
            ManualSignIn::unknownText(QStringLiteral("李四"), ManualSignIn::noAnswerReason()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000);
        QCOMPARE(
            finished.at(1).at(2).value<ManualSignIn::Outcome>(), ManualSignIn::Outcome::NotWritten);
        QVERIFY(!session.manualSignIn().unsettled(QStringLiteral("002")));
        QVERIFY(session.manualSignIns().isEmpty());
        // A reload that cannot be read keeps the list read earlier, and says nothing.
        QVERIFY(errors.isEmpty());
        QVERIFY(Shown(session) == before);

        holdUp();
        session.select(QStringLiteral("12;"));
        QVERIFY(settle(session));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(),
            QStringLiteral("无法打开会议“教学工作会议”：数据库服务器在 1 秒内没有应答"));
        QVERIFY(Shown(session) == before);

        holdUp();
        session.start();
        QVERIFY(settle(session));
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors.at(1).at(0).toString(),
            QStringLiteral(
                "无法读取会议列表：数据库服务器在 1 秒内没有应答。程序每 10 秒自动重试"));
        QVERIFY(session.findChild<QTimer*>(QStringLiteral("catalogueRetry"))->isActive());
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), 0);
    }
};

QTEST_GUILESS_MAIN(TestBoardSession)
#include "tst_boardsession.moc"
