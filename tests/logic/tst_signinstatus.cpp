// The status line's words: faults first, then a meeting without devices, then the sign-in
// window against the clock; and the window's text on the header.
#include "logic/session/SignInStatus.h"

#include <QTest>

using SignInStatus::Phase;

Q_DECLARE_METATYPE(SignInStatus::Phase)

namespace {

const QDateTime Start(QDate(2026, 3, 9), QTime(8, 30));
const QDateTime End(QDate(2026, 3, 9), QTime(11, 0));

} // namespace

class TestSignInStatus : public QObject
{
    Q_OBJECT

private slots:
    void words_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("noDevices");
        QTest::addColumn<QString>("expected");

        const QString none;
        const QString lost = QStringLiteral("连接中断 09:12");
        QTest::newRow("none chosen")
            << QDateTime() << QDateTime() << Start << none << false << QStringLiteral("请选择会议");
        QTest::newRow("none chosen, cannot connect")
            << QDateTime() << QDateTime() << Start << QStringLiteral("无法连接数据库") << false
            << QStringLiteral("无法连接数据库");
        QTest::newRow("a day before")
            << Start << End << Start.addDays(-1) << none << false << QStringLiteral("签到未开始");
        QTest::newRow("a second before start")
            << Start << End << Start.addSecs(-1) << none << false << QStringLiteral("签到未开始");
        QTest::newRow("at start") << Start << End << Start << none << false
                                  << QStringLiteral("正在签到...");
        QTest::newRow("inside") << Start << End << Start.addSecs(3600) << none << false
                                << QStringLiteral("正在签到...");
        QTest::newRow("at end") << Start << End << End << none << false
                                << QStringLiteral("正在签到...");
        QTest::newRow("a millisecond after end")
            << Start << End << End.addMSecs(1) << none << false << QStringLiteral("签到已结束");
        QTest::newRow("a day after")
            << Start << End << End.addDays(1) << none << false << QStringLiteral("签到已结束");
        QTest::newRow("past midnight, inside") << QDateTime(QDate(2026, 3, 9), QTime(23, 0))
                                               << QDateTime(QDate(2026, 3, 10), QTime(1, 0))
                                               << QDateTime(QDate(2026, 3, 10), QTime(0, 30))
                                               << none << false << QStringLiteral("正在签到...");
        QTest::newRow("no devices, inside") << Start << End << Start.addSecs(60) << none << true
                                            << QStringLiteral("本会议没有签到设备");
        QTest::newRow("no devices, after") << Start << End << End.addDays(1) << none << true
                                           << QStringLiteral("本会议没有签到设备");
        QTest::newRow("fault, inside")
            << Start << End << Start.addSecs(60) << lost << false << lost;
        QTest::newRow("fault, before")
            << Start << End << Start.addSecs(-60) << lost << false << lost;
        QTest::newRow("fault, after")
            << Start << End << End.addSecs(60) << QStringLiteral("数据库应答超时 10:59") << false
            << QStringLiteral("数据库应答超时 10:59");
        QTest::newRow("fault over no devices")
            << Start << End << Start.addSecs(60) << QStringLiteral("数据读取失败 08:31") << true
            << QStringLiteral("数据读取失败 08:31");
    }

    void words()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, now);
        QFETCH(QString, fault);
        QFETCH(bool, noDevices);
        QFETCH(QString, expected);
        QCOMPARE(
            SignInStatus::text(fault, noDevices, SignInStatus::phase(start, end, now)), expected);
    }

    void phases_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<Phase>("expected");
        QTest::newRow("no start") << QDateTime() << End << Start << Phase::NoMeeting;
        QTest::newRow("no end") << Start << QDateTime() << Start << Phase::NoMeeting;
        QTest::newRow("before") << Start << End << Start.addMSecs(-1) << Phase::Before;
        QTest::newRow("start") << Start << End << Start << Phase::Open;
        QTest::newRow("end") << Start << End << End << Phase::Open;
        QTest::newRow("after") << Start << End << End.addMSecs(1) << Phase::Closed;
    }

    void phases()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QDateTime, now);
        QFETCH(Phase, expected);
        QCOMPARE(SignInStatus::phase(start, end, now), expected);
    }

    void openingText_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two hours before")
            << Start.addSecs(-7200) << QStringLiteral("签到将于 08:30 开始");
        QTest::newRow("an hour and a second before")
            << Start.addSecs(-3601) << QStringLiteral("签到将于 08:30 开始");
        QTest::newRow("an hour before")
            << Start.addSecs(-3600) << QStringLiteral("签到将于 08:30 开始（还有 60 分钟）");
        QTest::newRow("40 minutes before")
            << Start.addSecs(-40 * 60) << QStringLiteral("签到将于 08:30 开始（还有 40 分钟）");
        QTest::newRow("24 minutes 1 second before")
            << Start.addSecs(-24 * 60 - 1) << QStringLiteral("签到将于 08:30 开始（还有 25 分钟）");
        QTest::newRow("a second before")
            << Start.addSecs(-1) << QStringLiteral("签到将于 08:30 开始（还有 1 分钟）");
        QTest::newRow("the evening before") << QDateTime(QDate(2026, 3, 8), QTime(20, 0))
                                            << QStringLiteral("签到将于 3月9日 08:30 开始");
        QTest::newRow("just before midnight, the day before") << QDateTime(
            QDate(2026, 3, 8), QTime(23, 59)) << QStringLiteral("签到将于 3月9日 08:30 开始");
        QTest::newRow("at start") << Start << QString();
        QTest::newRow("inside") << Start.addSecs(60) << QString();
        QTest::newRow("after") << End.addSecs(1) << QString();
    }

    void openingText()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, expected);
        QCOMPARE(SignInStatus::openingText(Start, End, now), expected);
        QCOMPARE(SignInStatus::openingText(QDateTime(), QDateTime(), now), QString());
    }

    void windowText_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same day") << Start << End << QStringLiteral("签到时间：08:30–11:00");
        QTest::newRow("past midnight") << QDateTime(QDate(2026, 3, 9), QTime(23, 30))
                                       << QDateTime(QDate(2026, 3, 10), QTime(0, 45))
                                       << QStringLiteral("签到时间：23:30–次日00:45");
        QTest::newRow("all day") << QDateTime(QDate(2026, 3, 9), QTime(0, 0))
                                 << QDateTime(QDate(2026, 3, 9), QTime(23, 59))
                                 << QStringLiteral("签到时间：00:00–23:59");
        QTest::newRow("no meeting") << QDateTime() << QDateTime() << QString();
    }

    void windowText()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, expected);
        QCOMPARE(SignInStatus::windowText(start, end), expected);
    }
};

QTEST_GUILESS_MAIN(TestSignInStatus)
#include "tst_signinstatus.moc"
