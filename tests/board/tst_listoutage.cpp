// The person list window through a server outage: it stays open over the board while the
// server is stopped or silent, a manual sign-in in it fails with a report, and the board
// counts again once the server is back, on PostgreSQL and the TDS server.
#include "board/PersonListWiring.h"
#include "board/Unit1.h"
#include "data/Connection.h"
#include "logic/db/BoardDatabase.h"
#include "person_list/SignInStatusLine.h"
#include "person_list/Unit2.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/PausedProcess.h"
#include "tests/support/StationWindows.h"
#include "tests/support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/ShadedLabel.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace BoardDriver;

namespace {

enum class Outage { Stopped, Silent };

QDateTime at(int h, int m)
{
    return QDateTime(QDate::currentDate(), QTime(h, m));
}

// Whether the list window is on screen as the operator left it: shown, not minimised, with
// the list and caption it had.
QString listState(TForm2& list)
{
    return QStringLiteral("visible=%1 minimised=%2 title=%3 rows=%4")
        .arg(list.isVisible() ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(list.isMinimized() ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(list.windowTitle())
        .arg(list.rowSet() && list.rowSet()->isOpen() ? list.rowSet()->recordCount() : -1);
}

} // namespace

Q_DECLARE_METATYPE(Outage)

class TestListOutage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }
    void cleanup()
    {
        if (MessageBox::hasNextAnswer())
            MessageBox::information(nullptr, QString(), QString());
        QVERIFY(BoardDatabase::waitForStuckWorkers(30000));
    }

    void listStaysThroughOutage_data()
    {
        QTest::addColumn<Outage>("outage");
        for (const QByteArray& tag : { QByteArrayLiteral("pg"), QByteArrayLiteral("mssql") }) {
            QTest::newRow((tag + ": stopped server").constData()) << Outage::Stopped;
            QTest::newRow((tag + ": silent server").constData()) << Outage::Silent;
        }
    }

    void listStaysThroughOutage()
    {
        QFETCH(Outage, outage);
        STATION_SETUP_DB(db);
        QVERIFY(db.addMeeting(17, QStringLiteral("年度总结大会"), QDate::currentDate(),
            QStringLiteral("00:01"), QStringLiteral("23:59"), QStringLiteral("00:00"),
            QStringLiteral("大礼堂"), QString(), 2));
        QVERIFY(db.addDevice(2, 3));
        QVERIFY(db.addEmployee(
            QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("办公室")));
        QVERIFY(db.addEmployee(
            QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("财务处")));
        QVERIFY(db.addAttendee(17, QStringLiteral("001")));
        QVERIFY(db.addAttendee(17, QStringLiteral("002")));
        QVERIFY(db.addSwipe(QStringLiteral("001"), at(9, 0), 3));

        Station s;
        s.board.session().database().setDeadline(2000);
        s.board.showFullScreen();
        QVERIFY(settle(s.board));
        s.board.AALabel5Click();
        child<QComboBox>(s.board, "CBName")->setEditText(QStringLiteral("17;"));
        QVERIFY(settle(s.board));
        QCOMPARE(labelText(s.board, "LB_SDRS"), QStringLiteral("实到人数：1"));
        child<QTimer>(s.board, "Timer1")->stop();
        s.board.LB_WDRSClick();
        const QString shown = listState(s.list);
        QCOMPARE(shown,
            QStringLiteral("visible=true minimised=false title=会议签到数据-未到人数 rows=1"));

        // During the outage: two tallies, and a manual sign-in from the list window. The log
        // says why the board shows its words: a silent PostgreSQL session is given up at the
        // board's deadline, FreeTDS ends a silent statement itself with its timeout; either way
        // the server still answers a fresh connection (only the session's process is stopped),
        // so the board says "数据库应答超时". A stopped server is a broken connection.
        const bool givenUp
            = outage == Outage::Silent && db.backend() == TestDatabase::Backend::PostgreSQL;
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(givenUp
                    ? QStringLiteral("^statement given up after \\d+ ms \\(deadline 2000 ms\\)$")
                    : outage == Outage::Silent
                    ? QStringLiteral("^statement failed on connection .* counted as statement "
                                     "past its time limit: ")
                    : QStringLiteral("^statement failed on connection .* counted as broken "
                                     "connection: ")));
        std::unique_ptr<PausedProcess> paused;
        if (outage == Outage::Silent) {
            qint64 session = 0;
            s.board.session().database().request(
                [&db](Connection& c) { return db.sessionProcess(c); },
                [&session](const Reply<qint64>& reply) {
                    if (reply.ok())
                        session = reply.value();
                });
            QVERIFY(settle(s.board));
            QVERIFY(session > 0);
            paused = std::make_unique<PausedProcess>(session, 25000);
            if (!paused->isPaused())
                QSKIP("this system cannot stop a server process");
        } else {
            QVERIFY(TestDatabase::stopServer(db.backend()));
        }
        QStringList during;
        s.board.Button1Click();
        const bool firstSettled = settle(s.board, 20000);
        during << listState(s.list) << labelText(s.board, "Label4").section(QLatin1Char(' '), 0, 0);
        s.board.Button1Click();
        const bool secondSettled = settle(s.board, 20000);
        during << listState(s.list);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        s.list.Button2Click();
        const bool signInSettled = settle(s.board, 20000);
        during << listState(s.list);
        // What the sign-in came to shows in the window's status line, in no box.
        const QStringList reports = MessageBox::historyTexts(QMessageBox::Critical);
        const QString signInStatus = s.list.StatusLine->signInText();
        if (paused)
            paused->resume();
        else
            QVERIFY(TestDatabase::startServer(db.backend()));
        QVERIFY(firstSettled && secondSettled && signInSettled);
        // A silent session costs the first tally only; a stopped server every statement.
        const QString marker = outage == Outage::Stopped ? QStringLiteral("连接中断") : QString();
        if (outage == Outage::Stopped) {
            QCOMPARE(during, (QStringList { shown, marker, shown, shown }));
            QVERIFY(reports.isEmpty());
            QVERIFY2(signInStatus.startsWith(QStringLiteral("手动签到失败：")),
                qPrintable(signInStatus));
        } else {
            QCOMPARE(during.at(0), shown);
            QCOMPARE(during.at(1), QStringLiteral("数据库应答超时"));
            QCOMPARE(during.mid(2), (QStringList { shown, shown }));
        }

        // The server is back: the board counts again, the list window still open over it.
        QVERIFY(db.reconnect());
        QVERIFY(db.addSwipe(QStringLiteral("002"), at(9, 30), 3));
        QVERIFY(BoardDatabase::waitForStuckWorkers(30000));
        s.board.Button1Click();
        QVERIFY(settle(s.board));
        QCOMPARE(labelText(s.board, "LB_SDRS"), QStringLiteral("实到人数：2"));
        QCOMPARE(labelText(s.board, "Label4"), signInWords(s.board));
        // The window holds the rows it took until 刷新.
        QCOMPARE(listState(s.list), shown);
        s.list.refreshRows();
        QCOMPARE(listState(s.list),
            QStringLiteral("visible=true minimised=false title=会议签到数据-未到人数 rows=0"));
    }

    // Closing the list window is the operator's way: no report.
    void closingIsNotLogged()
    {
        Station s;
        s.board.LB_YDRSClick();
        QVERIFY(s.list.isVisible());
        QTest::failOnWarning(QRegularExpression(QStringLiteral("person list window")));
        s.list.close();
        QVERIFY(!s.list.isVisible());
        s.board.LB_SDRSClick();
        QVERIFY(s.list.isVisible());
        s.list.close();
    }

    // The list window leaving the screen in any other way is logged, once each time.
    void leavingIsLogged()
    {
        Station s;
        s.board.LB_YDRSClick();
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^person list window \"会议签到数据-应到人数\" "
                                              "hidden without being closed; board visible 0")));
        s.list.hide();
        QVERIFY(!s.list.isVisible());
        s.board.LB_YDRSClick();
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(
                QStringLiteral("^person list window \"会议签到数据-应到人数\" minimised ")));
        s.list.showMinimized();
        QVERIFY(s.list.isMinimized());
        QTest::failOnWarning(QRegularExpression(QStringLiteral("person list window")));
        s.list.close();
    }
};

QTEST_MAIN(TestListOutage)
#include "tst_listoutage.moc"
