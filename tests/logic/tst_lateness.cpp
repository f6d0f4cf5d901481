// Lateness of an arrival against its meeting's start, the meeting's start as the selection
// derives it, and the arrived set's times as the list and the export show them.
#include "data/RowTable.h"
#include "logic/session/MeetingSelection.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/AttendanceTally.h"
#include "logic/tally/Lateness.h"

#include <QTest>

namespace {

const QDate Day(2026, 3, 9);
const QDateTime Start(Day, QTime(9, 0));

// An arrived set with the given first times (null: no time), one person each.
RowTable arrivedWith(const QList<QVariant>& times)
{
    RowTable table(QStringLiteral("ads_result2"));
    table.createInMemory(AttendanceTally::arrivedFields());
    int n = 0;
    for (const QVariant& time : times) {
        ++n;
        table.appendValues({ QStringLiteral("人员%1").arg(n),
            QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("办公室"), time });
    }
    return table;
}

} // namespace

class TestLateness : public QObject
{
    Q_OBJECT

private slots:
    void minutesLate_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("exactly at the start") << Start << Start << 0 << QString();
        QTest::newRow("a second before") << Start << Start.addSecs(-1) << 0 << QString();
        QTest::newRow("an hour before") << Start << Start.addSecs(-3600) << 0 << QString();
        // Whole seconds as the list shows them: a time within the start's second shows the
        // start ("09:00:00") and is on time.
        QTest::newRow("1 ms late, shown at the start")
            << Start << Start.addMSecs(1) << 0 << QString();
        // The TDS server's datetime: 1/300 s after the start reads back as .003.
        QTest::newRow("3 ms late (1/300 s), shown at the start")
            << Start << Start.addMSecs(3) << 0 << QString();
        QTest::newRow("999 ms late, shown at the start")
            << Start << Start.addMSecs(999) << 0 << QString();
        QTest::newRow("1 s late") << Start << Start.addSecs(1) << 1 << QStringLiteral("1");
        QTest::newRow("59.999 s late")
            << Start << Start.addMSecs(59999) << 1 << QStringLiteral("1");
        QTest::newRow("60 s late") << Start << Start.addSecs(60) << 1 << QStringLiteral("1");
        QTest::newRow("60.001 s late, shown 09:01:00")
            << Start << Start.addMSecs(60001) << 1 << QStringLiteral("1");
        QTest::newRow("60.999 s late, shown 09:01:00")
            << Start << Start.addMSecs(60999) << 1 << QStringLiteral("1");
        QTest::newRow("61 s late") << Start << Start.addSecs(61) << 2 << QStringLiteral("2");
        QTest::newRow("a start with a fraction counts from its second")
            << Start.addMSecs(500) << Start.addSecs(1) << 1 << QStringLiteral("1");
        QTest::newRow("2 h late") << Start << Start.addSecs(7200) << 120 << QStringLiteral("120");
        const QDateTime lateEvening(Day, QTime(23, 50));
        QTest::newRow("past midnight: 00:05 next day")
            << lateEvening << QDateTime(Day.addDays(1), QTime(0, 5)) << 15 << QStringLiteral("15");
        QTest::newRow("past midnight: 23:45 before the start")
            << lateEvening << QDateTime(Day, QTime(23, 45)) << 0 << QString();
        QTest::newRow("start just after midnight, arrival the evening before") << QDateTime(
            Day.addDays(1), QTime(0, 10)) << QDateTime(Day, QTime(23, 50)) << 0 << QString();
        QTest::newRow("a null time") << Start << QDateTime() << 0 << QString();
        QTest::newRow("no meeting (null start)") << QDateTime() << Start << 0 << QString();
    }
    void minutesLate()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, time);
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(Lateness::minutesLate(start, time), minutes);
        QCOMPARE(Lateness::minutesText(start, time), text);
    }

    // The count of late arrivals of a set: stored texts (SQLite) and date-times alike, on whole
    // seconds (09:00:00.003 is on time), null times and texts that are no time never late.
    void lateCount_data()
    {
        QTest::addColumn<QList<QVariant>>("times");
        QTest::addColumn<int>("late");
        QTest::newRow("nobody") << QList<QVariant>() << 0;
        QTest::newRow("on time and before")
            << QList<QVariant> { QVariant(Start), QVariant(Start.addSecs(-600)) } << 0;
        QTest::newRow("date-times") << QList<QVariant> { QVariant(Start),
            QVariant(Start.addMSecs(3)), QVariant(Start.addSecs(61)), QVariant(Start.addSecs(-1)) }
                                    << 1;
        QTest::newRow("stored texts")
            << QList<QVariant> { QVariant(QStringLiteral("2026-03-09 09:00:00")),
                   QVariant(QStringLiteral("2026-03-09 09:00:01")),
                   QVariant(QStringLiteral("2026-03-09 09:00:00.003")),
                   QVariant(QStringLiteral("2026-03-09 08:59:59.999")),
                   QVariant(QStringLiteral("2026-03-09 09:00:01.000")) }
            << 2;
        QTest::newRow("null and not a time") << QList<QVariant> { QVariant(),
            QVariant(QStringLiteral("迟到")), QVariant(Start.addSecs(1)) }
                                             << 1;
    }
    void lateCount()
    {
        QFETCH(QList<QVariant>, times);
        QFETCH(int, late);
        const RowTable arrived = arrivedWith(times);
        QCOMPARE(Lateness::lateCount(Start, arrived), late);
        QCOMPARE(Lateness::lateCount(Start, ArrivalTimes::all(arrived)), late);
        QCOMPARE(Lateness::countText(late), QStringLiteral("迟到 %1").arg(late));
    }

    // The meeting's start that lateness counts from: the date and KSSJ, without the lead time
    // the sign-in window opens by; a meeting past midnight starts on its date.
    void meetingStart_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("lead");
        QTest::addColumn<QDateTime>("windowStart");
        QTest::addColumn<QDateTime>("meetingStart");
        const QDateTime base(Day, QTime(0, 0));
        QTest::newRow("with lead time")
            << "09:00"
            << "11:00"
            << "00:30" << QDateTime(Day, QTime(8, 30)) << QDateTime(Day, QTime(9, 0));
        QTest::newRow("no lead time")
            << "09:00"
            << "11:00"
            << "" << QDateTime(Day, QTime(9, 0)) << QDateTime(Day, QTime(9, 0));
        QTest::newRow("past midnight")
            << "23:50"
            << "00:30"
            << "00:20" << QDateTime(Day, QTime(23, 30)) << QDateTime(Day, QTime(23, 50));
        QTest::newRow("lead time before midnight")
            << "00:10"
            << "01:00"
            << "00:30" << QDateTime(Day.addDays(-1), QTime(23, 40)) << QDateTime(Day, QTime(0, 10));
    }
    void meetingStart()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, lead);
        QFETCH(QDateTime, windowStart);
        QFETCH(QDateTime, meetingStart);
        const SignInWindow w
            = MeetingSelection::signInWindow(QDateTime(Day, QTime(0, 0)), start, end, lead);
        QCOMPARE(w.start, windowStart);
        QCOMPARE(w.meetingStart, meetingStart);
    }

    // The export's copy of an arrived set: two more fields with the time's text and the
    // minutes late, every other field and the current row as they were; a set without times
    // is copied as it is.
    void exportCopy()
    {
        RowTable arrived = arrivedWith({ QVariant(Start), QVariant(Start.addSecs(1)),
            QVariant(QStringLiteral("2026-03-09 09:02:00.500")), QVariant() });
        arrived.setCurrentRow(2);
        const RowTable copy = ArrivalTimes::withTimeColumns(arrived, Start);
        QCOMPARE(copy.fieldCount(), arrived.fieldCount() + 2);
        QCOMPARE(copy.recordCount(), 4);
        QCOMPARE(copy.currentRow(), 2);
        const int time = copy.fieldIndex(ArrivalTimes::timeTextField());
        const int late = copy.fieldIndex(ArrivalTimes::lateField());
        QVERIFY(time >= 0 && late >= 0);
        const QStringList times { "09:00:00", "09:00:01", "09:02:00", "" };
        // 09:02:00.500 shows "09:02:00": two minutes late, as shown.
        const QStringList lates { "", "1", "2", "" };
        for (int r = 0; r < 4; ++r) {
            QCOMPARE(copy.text(r, time), times.at(r));
            QCOMPARE(copy.text(r, late), lates.at(r));
            for (int c = 0; c < arrived.fieldCount(); ++c)
                QCOMPARE(copy.value(r, c), arrived.value(r, c));
        }
        QCOMPARE(ArrivalTimes::exportColumns({ "GH", "Name", "BMMC" }),
            QStringList({ "GH", "Name", "BMMC", ArrivalTimes::timeTextField(),
                ArrivalTimes::lateField() }));

        RowTable people(QStringLiteral("ads_source"));
        people.createInMemory(AttendanceTally::personFields());
        people.appendValues(
            { QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("办公室") });
        QVERIFY(!ArrivalTimes::carriesTimes(people));
        QCOMPARE(ArrivalTimes::withTimeColumns(people, Start).fieldCount(), people.fieldCount());
    }
};

QTEST_GUILESS_MAIN(TestLateness)
#include "tst_lateness.moc"
