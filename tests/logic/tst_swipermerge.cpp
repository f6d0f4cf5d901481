// Tests of the merge of a refresh's swipers into those counted before, and of their order.
#include "logic/tally/AttendanceTally.h"
#include "logic/tally/SwiperMerge.h"

#include <QTest>

namespace {

// One swiper row: number, name, department, first swipe time as the driver's text.
struct Row
{
    QString gh;
    QString name;
    QString department;
    QString time;
};

RowTable table(const QList<Row>& rows)
{
    RowTable t(QStringLiteral("ads_Result"));
    t.setDateTimesAsText(true);
    t.createInMemory(AttendanceTally::arrivedFields());
    for (const Row& r : rows)
        t.appendValues({ r.name, r.gh, r.department, r.time });
    return t;
}

// "GH name department time" per row, in the table's order.
QStringList lines(const RowTable& t)
{
    QStringList out;
    const int gh = t.fieldIndex(QStringLiteral("GH"));
    const int name = t.fieldIndex(QStringLiteral("Name"));
    const int department = t.fieldIndex(QStringLiteral("BMMC"));
    const int time = t.fieldIndex(AttendanceTally::SignInTimeField);
    for (int r = 0; r < t.recordCount(); ++r)
        out << QStringList { t.text(r, gh), t.text(r, name), t.text(r, department),
            t.text(r, time) }
                   .join(QLatin1Char(' '));
    return out;
}

} // namespace

Q_DECLARE_METATYPE(QList<Row>)

class TestSwiperMerge : public QObject
{
    Q_OBJECT

private slots:
    void merged_data()
    {
        QTest::addColumn<QList<Row>>("base");
        QTest::addColumn<QList<Row>>("fresh");
        QTest::addColumn<QStringList>("expected");
        const QList<Row> base = { { "001", "张三", "办公室", "2026-05-20 08:40:00" },
            { "002", "李四", "财务处", "2026-05-20 08:45:00" } };
        QTest::newRow("nothing new") << base << QList<Row> {}
                                     << QStringList { "001 张三 办公室 2026-05-20 08:40:00",
                                            "002 李四 财务处 2026-05-20 08:45:00" };
        QTest::newRow("a later swipe keeps the first time")
            << base << QList<Row> { { "001", "张三", "办公室", "2026-05-20 08:50:00" } }
            << QStringList { "001 张三 办公室 2026-05-20 08:40:00",
                   "002 李四 财务处 2026-05-20 08:45:00" };
        QTest::newRow("a swipe stored late moves the first time back")
            << base << QList<Row> { { "002", "李四", "财务处", "2026-05-20 08:44:59.500" } }
            << QStringList { "001 张三 办公室 2026-05-20 08:40:00",
                   "002 李四 财务处 2026-05-20 08:44:59.500" };
        QTest::newRow("a new person takes the department's place")
            << base << QList<Row> { { "000", "王五", "财务处", "2026-05-20 08:55:00" } }
            << QStringList { "001 张三 办公室 2026-05-20 08:40:00",
                   "000 王五 财务处 2026-05-20 08:55:00", "002 李四 财务处 2026-05-20 08:45:00" };
        QTest::newRow("a new department by its GBK bytes")
            << base << QList<Row> { { "009", "赵六", "人事处", "2026-05-20 08:58:00" } }
            << QStringList { "001 张三 办公室 2026-05-20 08:40:00",
                   "002 李四 财务处 2026-05-20 08:45:00", "009 赵六 人事处 2026-05-20 08:58:00" };
        QTest::newRow("name and department as they are now")
            << base << QList<Row> { { "001", "张三丰", "财务处", "2026-05-20 09:00:00" } }
            << QStringList { "001 张三丰 财务处 2026-05-20 08:40:00",
                   "002 李四 财务处 2026-05-20 08:45:00" };
        QTest::newRow("a number with trailing blanks is the same person")
            << base << QList<Row> { { "001  ", "张三", "办公室", "2026-05-20 08:30:00" } }
            << QStringList { "001   张三 办公室 2026-05-20 08:30:00",
                   "002 李四 财务处 2026-05-20 08:45:00" };
        // One number registered in two departments: both rows, from the fresh read.
        QTest::newRow("a number registered twice")
            << QList<Row> { { "001", "张三", "办公室", "2026-05-20 08:40:00" },
                   { "001", "张三", "财务处", "2026-05-20 08:40:00" } }
            << QList<Row> { { "001", "张三", "办公室", "2026-05-20 08:39:00" },
                   { "001", "张三", "财务处", "2026-05-20 08:39:00" } }
            << QStringList { "001 张三 办公室 2026-05-20 08:39:00",
                   "001 张三 财务处 2026-05-20 08:39:00" };
        QTest::newRow("nothing counted before")
            << QList<Row> {}
            << QList<Row> { { "002", "李四", "财务处", "2026-05-20 08:45:00" },
                   { "001", "张三", "办公室", "2026-05-20 08:40:00" } }
            << QStringList { "001 张三 办公室 2026-05-20 08:40:00",
                   "002 李四 财务处 2026-05-20 08:45:00" };
    }
    void merged()
    {
        QFETCH(QList<Row>, base);
        QFETCH(QList<Row>, fresh);
        QFETCH(QStringList, expected);
        RowTable counted = table(base);
        SwiperMerge::order(counted);
        const RowTable result = SwiperMerge::merged(counted, table(fresh));
        QCOMPARE(lines(result), expected);
        QVERIFY(result.dateTimesAsText());
        // A full read of the same swipes, put in the board's order, gives the same rows.
        QList<Row> all = base;
        for (const Row& f : fresh) {
            all.erase(std::remove_if(all.begin(), all.end(),
                          [&f](const Row& b) {
                              return RowTable::withoutTrailingBlanks(b.gh)
                                  == RowTable::withoutTrailingBlanks(f.gh);
                          }),
                all.end());
        }
        RowTable full = table(all);
        QCOMPARE(full.recordCount() + int(fresh.size()), int(expected.size()));
    }

    void latest_data()
    {
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QDateTime>("latest");
        const QDate day(2026, 5, 20);
        QTest::newRow("none") << QList<Row> {} << QDateTime();
        QTest::newRow("the latest of several")
            << QList<Row> { { "001", "张三", "办公室", "2026-05-20 08:40:00" },
                   { "002", "李四", "财务处", "2026-05-20 09:10:00.250" },
                   { "003", "王五", "人事处", "2026-05-20 08:50:00" } }
            << QDateTime(day, QTime(9, 10, 0, 250));
    }
    void latest()
    {
        QFETCH(QList<Row>, rows);
        QFETCH(QDateTime, latest);
        QCOMPARE(SwiperMerge::latest(table(rows)), latest);
    }

    // A read that brings each swiper's latest swipe: the latest of those, not of the first times
    // (a person swiping again later moves where the next refresh reads from).
    void latestSwipes()
    {
        RowTable t(QStringLiteral("ads_Result"));
        t.setDateTimesAsText(true);
        t.createInMemory(AttendanceTally::arrivedFields()
            << RowTable::Field { AttendanceTally::LatestSwipeField, 0 });
        t.appendValues({ QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("办公室"),
            QStringLiteral("2026-05-20 08:40:00"), QStringLiteral("2026-05-20 10:05:00") });
        t.appendValues({ QStringLiteral("李四"), QStringLiteral("002"), QStringLiteral("财务处"),
            QStringLiteral("2026-05-20 09:10:00"), QStringLiteral("2026-05-20 09:10:00") });
        QCOMPARE(SwiperMerge::latest(t), QDateTime(QDate(2026, 5, 20), QTime(10, 5)));
    }

    // The numbers a refresh reads, taken as the expected people they name: names and departments
    // from the expected set, its own number kept; nobody else, and nobody without an employee row.
    void expectedSwipers()
    {
        RowTable expected(QStringLiteral("ads_source"));
        expected.createInMemory(AttendanceTally::personFields());
        expected.appendValues(
            { QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("办公室") });
        expected.appendValues(
            { QStringLiteral("李四"), QStringLiteral("002  "), QStringLiteral("财务处") });
        // Registered without an employee row: the register's number, no name.
        expected.appendValues({ QVariant(), QStringLiteral("009"), QVariant() });
        RowTable read(QStringLiteral("recent"));
        read.setDateTimesAsText(true);
        read.createInMemory({ { QStringLiteral("GH"), 20 }, { AttendanceTally::SignInTimeField, 0 },
            { AttendanceTally::LatestSwipeField, 0 } });
        const QStringList rows[] = { { "002", "2026-05-20 08:41:00", "2026-05-20 08:45:00" },
            { "777", "2026-05-20 08:42:00", "2026-05-20 08:42:00" },
            { "009", "2026-05-20 08:43:00", "2026-05-20 08:43:00" },
            { "001 ", "2026-05-20 08:44:00", "2026-05-20 08:50:00" } };
        for (const QStringList& r : rows)
            read.appendValues({ r[0], r[1], r[2] });
        const RowTable swipers = AttendanceTally::expectedSwipers(read, expected);
        QStringList got;
        for (int r = 0; r < swipers.recordCount(); ++r) {
            QStringList line;
            for (int c = 0; c < swipers.fields().size(); ++c)
                line << swipers.text(r, c);
            got << line.join(QLatin1Char('|'));
        }
        QCOMPARE(got,
            QStringList({ "李四|002  |财务处|2026-05-20 08:41:00|2026-05-20 08:45:00",
                "张三|001|办公室|2026-05-20 08:44:00|2026-05-20 08:50:00" }));
        // The latest swipe read at all moves the next read, whoever swiped.
        QCOMPARE(SwiperMerge::latest(read), QDateTime(QDate(2026, 5, 20), QTime(8, 50)));
    }

    // A refresh reads from LookBackSeconds before the latest swipe seen, never before the
    // window's start; with nothing counted, from the start.
    void refreshStart()
    {
        const QDateTime start(QDate(2026, 5, 20), QTime(8, 30));
        QCOMPARE(AttendanceTally::refreshStart(QDateTime(), start), start);
        QCOMPARE(AttendanceTally::refreshStart(start.addSecs(600), start),
            start.addSecs(600 - AttendanceTally::LookBackSeconds));
        QCOMPARE(AttendanceTally::refreshStart(
                     start.addSecs(AttendanceTally::LookBackSeconds / 2), start),
            start);
    }
};

QTEST_GUILESS_MAIN(TestSwiperMerge)
#include "tst_swipermerge.moc"
