// The pace of arrival: arrivals binned over the sign-in window, the bar width for long windows
// and the busiest minute.
#include "logic/tally/ArrivalPace.h"

#include <QTest>

Q_DECLARE_METATYPE(StoredTime)
Q_DECLARE_METATYPE(QList<StoredTime>)

namespace {

const QDate Day(2026, 3, 9);
StoredTime at(int h, int m, int s = 0, int ms = 0)
{
    return StoredTime(Day, QTime(h, m, s, ms));
}
StoredTime nextDay(int h, int m, int s = 0)
{
    return StoredTime(Day.addDays(1), QTime(h, m, s));
}

} // namespace

class TestArrivalPace : public QObject
{
    Q_OBJECT

private slots:
    void minutesPerBar_data()
    {
        QTest::addColumn<qint64>("windowMinutes");
        QTest::addColumn<int>("minutes");
        QTest::newRow("1 minute") << qint64(1) << 1;
        QTest::newRow("120 minutes") << qint64(120) << 1;
        QTest::newRow("121 minutes") << qint64(121) << 2;
        QTest::newRow("240 minutes") << qint64(240) << 2;
        QTest::newRow("241 minutes") << qint64(241) << 3;
        QTest::newRow("361 minutes") << qint64(361) << 5;
        QTest::newRow("a day") << qint64(1440) << 15;
        QTest::newRow("a day and a half") << qint64(2160) << 20;
        QTest::newRow("a week") << qint64(7 * 1440) << 120;
    }
    void minutesPerBar()
    {
        QFETCH(qint64, windowMinutes);
        QFETCH(int, minutes);
        QCOMPARE(ArrivalPace::minutesPerBar(windowMinutes), minutes);
        const qint64 bars = (windowMinutes + minutes - 1) / minutes;
        QVERIFY(bars <= ArrivalPace::DefaultMaxBars);
    }

    void bin_data()
    {
        QTest::addColumn<StoredTime>("first");
        QTest::addColumn<StoredTime>("last");
        QTest::addColumn<QList<StoredTime>>("times");
        QTest::addColumn<int>("minutesPerBar");
        QTest::addColumn<QVector<int>>("counts");
        QTest::addColumn<int>("outside");
        QTest::addColumn<StoredTime>("peakMinute");
        QTest::addColumn<int>("peakCount");
        QTest::addColumn<int>("peakBar");
        QTest::newRow("both ends of the window count")
            << at(8, 30) << at(8, 34) << QList<StoredTime> { at(8, 30), at(8, 34), at(8, 34) } << 1
            << QVector<int> { 1, 0, 0, 0, 2 } << 0 << at(8, 34) << 2 << 4;
        QTest::newRow("outside and null left out")
            << at(8, 30) << at(8, 32)
            << QList<StoredTime> { at(8, 29, 59, 999), at(8, 32, 0, 1), StoredTime(),
                   at(8, 31, 30) }
            << 1 << QVector<int> { 0, 1, 0 } << 3 << at(8, 31) << 1 << 1;
        QTest::newRow("the earliest of equal minutes is the peak")
            << at(8, 30) << at(8, 33, 59)
            << QList<StoredTime> { at(8, 33), at(8, 31, 59), at(8, 33, 10), at(8, 31) } << 1
            << QVector<int> { 0, 2, 0, 2 } << 0 << at(8, 31) << 2 << 1;
        // 08:00 to 11:00 is 181 started minutes: bars of 2 minutes, the last one holding 11:00.
        QList<StoredTime> morning { at(8, 0), at(8, 1, 59), at(8, 57), at(8, 57, 30), at(8, 58),
            at(11, 0) };
        QVector<int> morningCounts(91, 0);
        morningCounts[0] = 2;
        morningCounts[28] = 2;
        morningCounts[29] = 1;
        morningCounts[90] = 1;
        QTest::newRow("wider bars; the peak minute within its bar")
            << at(8, 0) << at(11, 0) << morning << 2 << morningCounts << 0 << at(8, 57) << 2 << 28;
        QTest::newRow("past midnight")
            << at(23, 58) << nextDay(0, 1)
            << QList<StoredTime> { at(23, 59, 30), nextDay(0, 0, 10), nextDay(0, 0, 50) } << 1
            << QVector<int> { 0, 1, 2, 0 } << 0 << nextDay(0, 0) << 2 << 2;
        QTest::newRow("nobody") << at(8, 30) << at(8, 32) << QList<StoredTime>() << 1
                                << QVector<int> { 0, 0, 0 } << 0 << StoredTime() << 0 << -1;
        QTest::newRow("no window")
            << StoredTime() << StoredTime() << QList<StoredTime> { at(8, 30) } << 1
            << QVector<int>() << 1 << StoredTime() << 0 << -1;
        QTest::newRow("end before start") << at(9, 0) << at(8, 0) << QList<StoredTime> { at(8, 30) }
                                          << 1 << QVector<int>() << 1 << StoredTime() << 0 << -1;
    }
    void bin()
    {
        QFETCH(StoredTime, first);
        QFETCH(StoredTime, last);
        QFETCH(QList<StoredTime>, times);
        QFETCH(int, minutesPerBar);
        QFETCH(QVector<int>, counts);
        QFETCH(int, outside);
        QFETCH(StoredTime, peakMinute);
        QFETCH(int, peakCount);
        QFETCH(int, peakBar);
        const ArrivalPace::Bins bins = ArrivalPace::bin(times, first, last);
        QCOMPARE(bins.minutesPerBar, minutesPerBar);
        QCOMPARE(bins.counts, counts);
        QCOMPARE(bins.outside, outside);
        QCOMPARE(bins.total, int(times.size()) - outside);
        QCOMPARE(bins.peakMinute, peakMinute);
        QCOMPARE(bins.peakCount, peakCount);
        QCOMPARE(bins.peakBar, peakBar);
    }

    // A long window never gives more bars than asked, and every arrival lands in one.
    void longWindowStaysWithinBars()
    {
        const StoredTime first = at(6, 0);
        const StoredTime last = nextDay(5, 59, 59);
        QList<StoredTime> times;
        for (int i = 0; i < 1440; i += 7)
            times << first.addMSecs((qint64(i) * 60 + 13) * 1000);
        const ArrivalPace::Bins bins = ArrivalPace::bin(times, first, last);
        QVERIFY(bins.counts.size() <= ArrivalPace::DefaultMaxBars);
        QCOMPARE(bins.minutesPerBar, 15);
        int sum = 0;
        for (const int c : bins.counts)
            sum += c;
        QCOMPARE(sum, int(times.size()));
        QCOMPARE(ArrivalPace::barStart(bins, 4), at(7, 0));
    }

    void peakText()
    {
        const ArrivalPace::Bins bins = ArrivalPace::bin(
            { at(8, 27, 1), at(8, 27, 59), at(8, 28), at(8, 20) }, at(8, 0), at(9, 0));
        QCOMPARE(ArrivalPace::peakText(bins), QStringLiteral("高峰 08:27，每分钟 2 人"));
        QCOMPARE(ArrivalPace::peakText(ArrivalPace::bin({}, at(8, 0), at(9, 0))),
            QStringLiteral("尚无签到"));
    }
};

QTEST_GUILESS_MAIN(TestArrivalPace)
#include "tst_arrivalpace.moc"
