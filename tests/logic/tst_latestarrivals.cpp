// Tests of the board's arrival figures: the latest arrivals' entries and their line, the late
// count, and where the late count goes beside the arrival rate.
#include "data/Gbk.h"
#include "data/RowTable.h"
#include "logic/layout/RateLine.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/AttendanceTally.h"
#include "logic/tally/Lateness.h"
#include "logic/tally/LatestArrivals.h"

#include <QTest>

namespace {

const QDate Day(2024, 3, 18);

QDateTime at(int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(Day, QTime(h, m, s, ms));
}

// An arrived set as the tally builds it: Name, GH, BMMC and the first swipe time, which the
// servers give as a date-time and SQLite as its stored text.
RowTable arrivedSet(const QList<QVariantList>& rows)
{
    RowTable set(QStringLiteral("ads_result2"));
    set.createInMemory(AttendanceTally::arrivedFields());
    for (const QVariantList& row : rows)
        set.appendValues({ row.value(0), row.value(1), row.value(2), row.value(3) });
    return set;
}

QStringList entryTexts(const QList<LatestArrivals::Entry>& entries)
{
    QStringList out;
    for (const LatestArrivals::Entry& e : entries)
        out << LatestArrivals::entryText(e);
    return out;
}

// Ten pixels a UTF-16 unit: widths the cases can count.
int tenEach(const QString& text)
{
    return int(text.size()) * 10;
}

LatestArrivals::Entry entry(const char* name, const char* department, int h, int m)
{
    return { QString::fromUtf8(name), QString::fromUtf8(department), at(h, m) };
}

} // namespace

Q_DECLARE_METATYPE(LatestArrivals::Entry)

class TestLatestArrivals : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<QStringList>("texts"); // newest first

        QTest::newRow("newest first, whatever the set's order") << QList<QVariantList> {
            { "张伟", "001", "文学院", at(8, 20) }, { "李娜", "002", "后勤处", at(8, 29) },
            { "王小五", "003", "理学院", at(8, 25) }
        } << QStringList { "李娜 后勤处 08:29", "王小五 理学院 08:25", "张伟 文学院 08:20" };
        // Minutes alike, seconds apart: the order is the seconds', not the text's.
        QTest::newRow("same minute, by the second") << QList<QVariantList> {
            { "张伟", "001", "文学院", at(8, 29, 1) }, { "李娜", "002", "后勤处", at(8, 29, 59) }
        } << QStringList { "李娜 后勤处 08:29", "张伟 文学院 08:29" };
        QTest::newRow("equal times keep the set's order")
            << QList<QVariantList> { { "张伟", "001", "文学院", at(8, 29) },
                   { "李娜", "002", "后勤处", at(8, 29) }, { "赵六", "004", "办公室", at(8, 10) },
                   { "王小五", "003", "理学院", at(8, 29) } }
            << QStringList { "张伟 文学院 08:29", "李娜 后勤处 08:29", "王小五 理学院 08:29",
                   "赵六 办公室 08:10" };
        // 1/300 s apart, as SQL Server's datetime keeps them.
        QTest::newRow("milliseconds apart") << QList<QVariantList> {
            { "张伟", "001", "文学院", at(9, 0, 0, 0) }, { "李娜", "002", "后勤处", at(9, 0, 0, 3) }
        } << QStringList { "李娜 后勤处 09:00", "张伟 文学院 09:00" };
        QTest::newRow("SQLite's stored text")
            << QList<QVariantList> { { "张伟", "001", "文学院", "2024-03-18 08:20:00" },
                   { "李娜", "002", "后勤处", "2024-03-18 08:29:30" } }
            << QStringList { "李娜 后勤处 08:29", "张伟 文学院 08:20" };
        QTest::newRow("no time: not among the latest") << QList<QVariantList> {
            { "张伟", "001", "文学院", QVariant() }, { "李娜", "002", "后勤处", at(8, 29) }
        } << QStringList { "李娜 后勤处 08:29" };
        QTest::newRow("empty set") << QList<QVariantList> {} << QStringList {};
        QTest::newRow("no employee row: the number, marked")
            << QList<QVariantList> { { "", "000817", "", at(8, 29) } }
            << QStringList { "000817（未登记） 08:29" };
        QTest::newRow("no department") << QList<QVariantList> { { "张伟", "001", "", at(8, 29) } }
                                       << QStringList { "张伟 08:29" };
        QTest::newRow("blanks at both ends, breaks and tabs")
            << QList<QVariantList> { { " 张\r\n伟\t", "001", "\n文学院  ", at(8, 29) } }
            << QStringList { "张 伟 文学院 08:29" };
        QTest::newRow("rare characters")
            << QList<QVariantList> { { "王喆", "001", "镕喆堃研究室", at(8, 29) },
                   { "陈镕", "002", "\U00020000实验室", at(8, 30) } }
            << QStringList { "陈镕 \U00020000实验室 08:30", "王喆 镕喆堃研究室 08:29" };
    }
    void entries()
    {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QStringList, texts);
        QCOMPARE(entryTexts(LatestArrivals::entries(arrivedSet(rows))), texts);
    }

    // Long texts are cut as the absentee line cuts them: on a character boundary, the name at the
    // line's 100-byte field, the department at the 90 bytes that field leaves it.
    void longTextsCut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("shownDepartment");
        const QString fortyFive = QString(45, QChar(0x9662)); // 院, 90 bytes
        QTest::newRow("department of exactly 90 bytes")
            << QStringLiteral("张伟") << fortyFive << QStringLiteral("张伟") << fortyFive;
        QTest::newRow("department of 92 bytes")
            << QStringLiteral("张伟") << fortyFive + QStringLiteral("处") << QStringLiteral("张伟")
            << fortyFive;
        // 89 bytes, then a character GBK cannot hold (one byte, a surrogate pair), then more.
        const QString rare = QString(44, QChar(0x9662)) + QLatin1Char('x');
        QTest::newRow("rare character at the cut stays whole")
            << QStringLiteral("张伟") << rare + QStringLiteral("\U00020000处")
            << QStringLiteral("张伟") << rare + QStringLiteral("\U00020000");
        QTest::newRow("double-byte character across the cut goes whole")
            << QStringLiteral("张伟") << rare + QStringLiteral("处") << QStringLiteral("张伟")
            << rare;
        const QString fifty = QString(50, QChar(0x5F20)); // 张, 100 bytes
        QTest::newRow("name past 100 bytes")
            << fifty + QStringLiteral("伟") << QStringLiteral("文学院") << fifty
            << QStringLiteral("文学院");
    }
    void longTextsCut()
    {
        QFETCH(QString, name);
        QFETCH(QString, department);
        QFETCH(QString, shownName);
        QFETCH(QString, shownDepartment);
        const QList<LatestArrivals::Entry> e
            = LatestArrivals::entries(arrivedSet({ { name, "001", department, at(8, 29) } }));
        QCOMPARE(e.size(), 1);
        QCOMPARE(e.first().name, shownName);
        QCOMPARE(e.first().department, shownDepartment);
        QVERIFY(Gbk::byteLength(e.first().department) <= LatestArrivals::DepartmentBytes);
    }

    void setWithoutTheFields()
    {
        RowTable people(QStringLiteral("ads_source"));
        people.createInMemory(AttendanceTally::personFields());
        people.appendValues(
            { QStringLiteral("张伟"), QStringLiteral("001"), QStringLiteral("文学院") });
        QVERIFY(LatestArrivals::entries(people).isEmpty());
        QVERIFY(ArrivalTimes::all(people).isEmpty());
        QVERIFY(LatestArrivals::entries(RowTable()).isEmpty());
    }

    void line_data()
    {
        // With ten pixels a character: the prefix is 50, "张伟 文学院 08:29" 120, the separator
        // 30, "李娜 后勤处 08:28" 120, "王小五 理学院 08:27" 130.
        QTest::addColumn<QList<LatestArrivals::Entry>>("entries");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("line");
        const QList<LatestArrivals::Entry> three = { entry("张伟", "文学院", 8, 29),
            entry("李娜", "后勤处", 8, 28), entry("王小五", "理学院", 8, 27) };
        const QString all = QStringLiteral(
            "最新签到：张伟 文学院 08:29 · 李娜 后勤处 08:28 · 王小五 理学院 08:27");
        const QString two = QStringLiteral("最新签到：张伟 文学院 08:29 · 李娜 后勤处 08:28");
        QTest::newRow("all fit") << three << 1000 << all;
        QTest::newRow("all fit exactly") << three << 480 << all;
        QTest::newRow("one pixel short: the last goes whole") << three << 479 << two;
        QTest::newRow("two exactly") << three << 320 << two;
        QTest::newRow("the newest exactly")
            << three << 170 << QStringLiteral("最新签到：张伟 文学院 08:29");
        // Not even the newest fits: its department gives way, its name and time stay.
        QTest::newRow("the newest one pixel short")
            << three << 169 << QStringLiteral("最新签到：张伟 文… 08:29");
        QTest::newRow("one character of the department exactly")
            << three << 160 << QStringLiteral("最新签到：张伟 文… 08:29");
        QTest::newRow("no room for the department: name and time")
            << three << 159 << QStringLiteral("最新签到：张伟 08:29");
        QTest::newRow("name and time exactly")
            << three << 130 << QStringLiteral("最新签到：张伟 08:29");
        QTest::newRow("narrower still: the end is cut")
            << three << 129 << QStringLiteral("最新签到：张伟 08:…");
        QTest::newRow("room for the prefix only") << three << 60 << QString();
        QTest::newRow("nobody arrived") << QList<LatestArrivals::Entry> {} << 1000 << QString();
        QTest::newRow("the order given is kept")
            << QList<LatestArrivals::Entry> { three.at(2), three.at(0) } << 1000
            << QStringLiteral("最新签到：王小五 理学院 08:27 · 张伟 文学院 08:29");
        // A surrogate pair is cut whole, never in half.
        QTest::newRow("rare character at the department's cut")
            << QList<LatestArrivals::Entry> { entry("王喆", "研\U00020000\U00020000", 8, 29) }
            << 189 << QStringLiteral("最新签到：王喆 研\U00020000… 08:29");
    }
    void line()
    {
        QFETCH(QList<LatestArrivals::Entry>, entries);
        QFETCH(int, width);
        QFETCH(QString, line);
        const QString shown = LatestArrivals::line(entries, width, tenEach);
        QCOMPARE(shown, line);
        QVERIFY(tenEach(shown) <= width);
        QVERIFY(QStringView(shown).isValidUtf16());
    }

    void lateCount_data()
    {
        QTest::addColumn<QList<QDateTime>>("times");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("late");
        const QDateTime start = at(9, 0);
        QTest::newRow("exactly at the start is on time")
            << QList<QDateTime> { start } << start << 0;
        QTest::newRow("one second after") << QList<QDateTime> { at(9, 0, 1) } << start << 1;
        // Whole seconds as the list shows them: 09:00:00.003 shows "09:00:00", on time.
        QTest::newRow("1/300 s after") << QList<QDateTime> { at(9, 0, 0, 3) } << start << 0;
        QTest::newRow("one millisecond before")
            << QList<QDateTime> { at(8, 59, 59, 999) } << start << 0;
        QTest::newRow("mixed") << QList<QDateTime> { at(8, 40), start, at(9, 0, 1), at(9, 30),
            QDateTime(), at(8, 59) }
                               << start << 2;
        QTest::newRow("next day") << QList<QDateTime> { QDateTime(Day.addDays(1), QTime(0, 0)) }
                                  << start << 1;
        QTest::newRow("nobody") << QList<QDateTime> {} << start << 0;
        QTest::newRow("no meeting") << QList<QDateTime> { at(9, 30) } << QDateTime() << 0;
    }
    void lateCount()
    {
        QFETCH(QList<QDateTime>, times);
        QFETCH(QDateTime, start);
        QFETCH(int, late);
        QList<StoredTime> stored;
        for (const QDateTime& time : times)
            stored << StoredTime(time);
        QCOMPARE(Lateness::lateCount(start, stored), late);
    }

    // The arrived set's times feed the count: SQLite's text and the servers' date-times alike;
    // 09:00:00.003 shows "09:00:00" and is on time.
    void lateCountOfASet()
    {
        const RowTable set = arrivedSet({ { "张伟", "001", "文学院", "2024-03-18 09:00:00" },
            { "李娜", "002", "后勤处", "2024-03-18 09:00:01" },
            { "王小五", "003", "理学院", at(9, 0, 0, 3) }, { "赵六", "004", "办公室", at(9, 0) } });
        QCOMPARE(Lateness::lateCount(at(9, 0), set), 1);
    }

    void rateLine_data()
    {
        // width(text, px): px a character. "到会率 41%" is 7 characters, "迟到 3" 4. The line
        // x 24..1008, y 1..33; the bar's band x 24..1008, y 7..28.
        QTest::addColumn<QString>("late");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QRect>("rate");
        QTest::addColumn<QRect>("lateRect");
        QTest::addColumn<QRect>("bar");
        // Late 4 * 27 = 108 from 901; the rate 189 wide, 40 (1.5 em) before it; the bar ends
        // 13 (half an em) before the rate.
        QTest::newRow("design type") << QStringLiteral("迟到 3") << 27 << QRect(672, 1, 189, 33)
                                     << QRect(901, 1, 108, 33) << QRect(24, 7, 635, 22);
        // A longer late count moves the rate left, its type stays.
        QTest::newRow("long late count")
            << QStringLiteral("迟到 12345") << 27 << QRect(564, 1, 189, 33)
            << QRect(793, 1, 216, 33) << QRect(24, 7, 527, 22);
        QTest::newRow("no late count yet") << QString() << 27 << QRect(820, 1, 189, 33)
                                           << QRect(1009, 1, 0, 33) << QRect(24, 7, 783, 22);
        // Type so large that the texts need the whole line: the bar goes, the texts stay whole.
        QTest::newRow("no room for the bar")
            << QStringLiteral("迟到 3") << 80 << QRect(9, 1, 560, 33) << QRect(689, 1, 320, 33)
            << QRect(24, 7, 0, 22);
    }
    void rateLine()
    {
        QFETCH(QString, late);
        QFETCH(int, pixelSize);
        QFETCH(QRect, rate);
        QFETCH(QRect, lateRect);
        QFETCH(QRect, bar);
        const QRect line(24, 1, 985, 33);
        const QRect band(24, 7, 985, 22);
        auto width = [](const QString& text, int px) { return int(text.size()) * px; };
        const QString rateText = QStringLiteral("到会率 41%");
        const RateLine::Places p = RateLine::place(line, band, pixelSize, rateText, late, width);
        QCOMPARE(p.pixelSize, pixelSize);
        QCOMPARE(p.rate, rate);
        QCOMPARE(p.late, lateRect);
        QCOMPARE(p.bar, bar);
        // Both texts wholly in their places at the full type, apart by more than an em, and
        // the bar clear of the rate.
        QCOMPARE(p.rate.width(), width(rateText, pixelSize));
        QCOMPARE(p.late.width(), width(late, pixelSize));
        QCOMPARE(p.late.right(), line.right());
        if (!late.isEmpty())
            QVERIFY(p.late.left() - p.rate.right() > pixelSize);
        QVERIFY(p.bar.isEmpty() || p.bar.right() < p.rate.left());
    }
};

QTEST_GUILESS_MAIN(TestLatestArrivals)
#include "tst_latestarrivals.moc"
