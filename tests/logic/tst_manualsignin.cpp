// Manual sign-ins without a window: what an attempt's end says of its row, the reasons given for
// the drivers' failures, and the board database's late report of a given-up write.
#include "data/DB_Common.h"
#include "data/RowSet.h"
#include "logic/db/BoardDatabase.h"
#include "logic/signin/ManualSignIn.h"
#include "tests/support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

using Failure = Connection::Failure;
using Verdict = ManualSignIn::Verdict;
using Cause = ManualSignIn::Cause;

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(Cause)

namespace {

// A statement SQLite takes seconds over.
const QString Slow = QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 "
                                    "from r where n < 20000000) select count(*) from r");

} // namespace

class TestManualSignIn : public QObject
{
    Q_OBJECT

private slots:
    // The drivers' own words, as they came from the servers of the test runs and from SQL
    // Server, and what the attempt's end then says of the row.
    void judge_data()
    {
        QTest::addColumn<bool>("insertSent");
        QTest::addColumn<bool>("inserted");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("error");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<Cause>("cause");
        QTest::newRow("written") << true << true << Failure::None << QString() << Verdict::Written
                                 << Cause::Other;
        QTest::newRow("time not read: nothing sent")
            << false << false << Failure::Connection
            << QStringLiteral("无法连接数据库：[FreeTDS][SQL Server]Unable to connect")
            << Verdict::NotWritten << Cause::Connection;
        QTest::newRow("PostgreSQL statement timeout")
            << true << false << Failure::Statement
            << QStringLiteral("ERROR: canceling statement due to statement timeout;\nError while "
                              "preparing parameters  QODBC: Unable to execute statement")
            << Verdict::Unknown << Cause::Timeout;
        QTest::newRow("FreeTDS timeout")
            << true << false << Failure::Connection
            << QStringLiteral(
                   "[FreeTDS][SQL Server]Timeout expired QODBC: Unable to execute statement")
            << Verdict::Unknown << Cause::Timeout;
        QTest::newRow("SQL Server query timeout, connection alive")
            << true << false << Failure::Statement
            << QStringLiteral("[Microsoft][ODBC Driver 18 for SQL Server]Query timeout expired")
            << Verdict::Unknown << Cause::Timeout;
        QTest::newRow("connection broken")
            << true << false << Failure::Connection
            << QStringLiteral("server closed the connection unexpectedly") << Verdict::Unknown
            << Cause::Connection;
        QTest::newRow("PostgreSQL permission")
            << true << false << Failure::Statement
            << QStringLiteral("ERROR: permission denied for table t_mj_sjcj;\nError while "
                              "executing the query  QODBC: Unable to execute statement")
            << Verdict::NotWritten << Cause::Permission;
        QTest::newRow("SQL Server permission")
            << true << false << Failure::Statement
            << QStringLiteral("[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]The INSERT "
                              "permission was denied on the object 'T_MJ_SJCJ', database 'kq', "
                              "schema 'dbo'.")
            << Verdict::NotWritten << Cause::Permission;
        QTest::newRow("SQL Server missing table")
            << true << false << Failure::Statement
            << QStringLiteral("[FreeTDS][SQL Server]Invalid object name 'T_MJ_SJCJ'.")
            << Verdict::NotWritten << Cause::MissingTable;
        QTest::newRow("PostgreSQL missing table")
            << true << false << Failure::Statement
            << QStringLiteral("ERROR: relation \"t_mj_sjcj\" does not exist;")
            << Verdict::NotWritten << Cause::MissingTable;
        QTest::newRow("SQLite missing table")
            << true << false << Failure::Statement
            << QStringLiteral("no such table: T_MJ_SJCJ Unable to execute statement")
            << Verdict::NotWritten << Cause::MissingTable;
        QTest::newRow("SQLite busy") << true << false << Failure::Statement
                                     << QStringLiteral("database is locked Unable to fetch row")
                                     << Verdict::NotWritten << Cause::Locked;
        QTest::newRow("other refusal")
            << true << false << Failure::Statement
            << QStringLiteral("ERROR: null value in column \"sksj\" violates not-null constraint")
            << Verdict::NotWritten << Cause::Other;
    }
    void judge()
    {
        QFETCH(bool, insertSent);
        QFETCH(bool, inserted);
        QFETCH(Failure, failure);
        QFETCH(QString, error);
        QFETCH(Verdict, verdict);
        QFETCH(Cause, cause);
        ManualSignIn::Attempt attempt;
        attempt.insertSent = insertSent;
        attempt.inserted = inserted;
        attempt.failure = { failure, error };
        QCOMPARE(ManualSignIn::judge(attempt), verdict);
        if (!inserted)
            QCOMPARE(ManualSignIn::causeOf(error, failure), cause);
        // A refusal names its reason in Chinese first, then the driver's words.
        const QString text = ManualSignIn::refusedText(ManualSignIn::insertReason(cause), error);
        QVERIFY(text.startsWith(QStringLiteral("手动签到失败：")));
        QVERIFY(!ManualSignIn::insertReason(cause).isEmpty());
        QVERIFY(text.endsWith(error));
        QVERIFY(text.size() > error.size() + 8);
    }

    // A given-up write reports its own end, however late: its value when it ran, never ran
    // when it never started; a given-up request stays silent after its one reply.
    void lateReport()
    {
        STATION_SETUP_DB_FOR(db, TestDatabase::Backend::SQLite, AttendanceSchema::Keys::Varying);
        BoardDatabase database;
        database.setDeadline(1000);
        using State = Reply<bool>::State;
        // Each reply's state, whether it was the late one, and the value when it had one.
        struct Report
        {
            QList<State> states;
            QList<bool> late;
            QList<bool> values;
            void add(const Reply<bool>& reply)
            {
                states << reply.state();
                late << reply.late();
                if (reply.ok())
                    values << reply.value();
            }
        };
        Report slow, behind, plain;
        auto behindRan = std::make_shared<bool>(false);
        database.write(
            [](Connection& c) {
                RowSet r(QStringLiteral("slow"));
                return OpenSql(c, r, Slow);
            },
            [&slow](const Reply<bool>& reply) { slow.add(reply); });
        database.write(
            [behindRan](Connection&) {
                *behindRan = true;
                return true;
            },
            [&behind](const Reply<bool>& reply) { behind.add(reply); });
        database.request([](Connection&) { return true; },
            [&plain](const Reply<bool>& reply) { plain.add(reply); });
        QTRY_COMPARE_WITH_TIMEOUT(slow.states, QList<State> { State::GivenUp }, 10000);
        QCOMPARE(behind.states, QList<State> { State::GivenUp });
        QCOMPARE(plain.states, QList<State> { State::GivenUp });
        QCOMPARE(slow.late, QList<bool> { false });
        // The stuck worker ends the slow job and drops what waited behind it.
        QVERIFY(BoardDatabase::waitForStuckWorkers(30000));
        QTRY_COMPARE_WITH_TIMEOUT(
            slow.states, (QList<State> { State::GivenUp, State::Value }), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(
            behind.states, (QList<State> { State::GivenUp, State::NeverRan }), 5000);
        QCOMPARE(slow.late, (QList<bool> { false, true }));
        QCOMPARE(behind.late, (QList<bool> { false, true }));
        QCOMPARE(slow.values, QList<bool> { true }); // the slow statement ran to its end
        QVERIFY(behind.values.isEmpty());
        QVERIFY(!*behindRan);
        QCOMPARE(plain.states, QList<State> { State::GivenUp });

        // Done in time: its value, and no late reply.
        Report quick;
        database.write([](Connection& c) { return ExecuteSql(c, QStringLiteral("select 1")); },
            [&quick](const Reply<bool>& reply) { quick.add(reply); });
        QTRY_COMPARE_WITH_TIMEOUT(quick.states, QList<State> { State::Value }, 10000);
        QTest::qWait(200);
        QCOMPARE(quick.states.size(), 1);
        QCOMPARE(quick.values, QList<bool> { true });
        QCOMPARE(slow.states.size(), 2);
        QCOMPARE(behind.states.size(), 2);
    }

    // The words of each outcome name the person; none of those for an unknown outcome says
    // failed or not written, and each of them says the outcome is unknown.
    void texts()
    {
        const QString name = QStringLiteral("欧阳𠀋");
        const QStringList unsure
            = { ManualSignIn::unknownText(name, ManualSignIn::noAnswerReason()),
                  ManualSignIn::stillUnknownText(name),
                  ManualSignIn::unconfirmableText(
                      name, ManualSignIn::lookUpReason(ManualSignIn::Cause::Permission)),
                  ManualSignIn::unresolvedText(name) };
        for (const QString& text : unsure) {
            QVERIFY(text.contains(QStringLiteral("“") + name + QStringLiteral("”")));
            QVERIFY2(!text.contains(QStringLiteral("失败")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("没有写入")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("结果未知")), qPrintable(text));
        }
        QCOMPARE(unsure.at(0),
            QStringLiteral("“欧阳𠀋”的签到结果未知：数据库没有及时应答。结果确定后会显示在这里；"
                           "再签一次可能写两条记录。"));
        // Without the right to read the table no refresh can show the row: nothing promises it.
        QVERIFY(unsure.at(2).contains(QStringLiteral("没有读取签到记录的权限")));
        QVERIFY(!unsure.at(2).contains(QStringLiteral("请在下一次刷新后查看名单")));
        QVERIFY(unsure.at(2).contains(QStringLiteral("请在考勤系统中核对")));
        QVERIFY(unsure.at(3).endsWith(QStringLiteral("结果未知，请在考勤系统中核对")));
        QCOMPARE(ManualSignIn::writtenText(name), QStringLiteral("已为“欧阳𠀋”签到"));
        QCOMPARE(
            ManualSignIn::notWrittenText(name), QStringLiteral("“欧阳𠀋”的签到没有写入，可以重试"));
        QCOMPARE(ManualSignIn::alreadyArrivedText(name), QStringLiteral("“欧阳𠀋”已经签到"));
        const QDateTime at(QDate(2026, 5, 20), QTime(8, 52, 31));
        QCOMPARE(ManualSignIn::alreadyArrivedText(name, at, ManualSignIn::Source::Manual),
            QStringLiteral("“欧阳𠀋”已经签到（08:52 手动签到）"));
        QCOMPARE(ManualSignIn::alreadyArrivedText(name, at, ManualSignIn::Source::Swipe),
            QStringLiteral("“欧阳𠀋”已经签到（08:52 刷卡）"));
        QVERIFY(
            ManualSignIn::cannotReadText().contains(QStringLiteral("无法防止同一人被签到两次")));
    }

    // The guard looks from the window's start to the end of the meeting's day, or to the
    // window's end when that is on a later day.
    void dayEnd()
    {
        const QDate day(2026, 5, 20);
        QCOMPARE(ManualSignIn::dayEndOf(day, QDateTime(day, QTime(11, 0))),
            QDateTime(day, QTime(23, 59, 59, 999)));
        QCOMPARE(ManualSignIn::dayEndOf(day, QDateTime(day.addDays(1), QTime(1, 0))),
            QDateTime(day.addDays(1), QTime(1, 0)));
    }
};

QTEST_GUILESS_MAIN(TestManualSignIn)
#include "tst_manualsignin.moc"
