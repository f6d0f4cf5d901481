// The attendance series without a database: the meetings picked from the register, a meeting's
// tally as the series' cells and counts, the people's order and the departments' sums, and the
// spread of many meetings over sheets of the format's 256 columns.
#include "data/RowTable.h"
#include "logic/series/SeriesAttendance.h"
#include "logic/series/SeriesMeetings.h"
#include "logic/series/SeriesTable.h"
#include "logic/series/SeriesWorkbook.h"
#include "logic/tally/AttendanceTally.h"
#include "workbook/XlsWorkbook.h"

#include <QBuffer>
#include <QTest>

namespace {

const QDate Day(2027, 1, 4);

// A register of rows {HYBH, HYMC, RQ, KSSJ, JSSJ}, every meeting with its own readers.
RowTable catalogue(const QList<QStringList>& rows)
{
    RowTable t(QStringLiteral("cds_hy"));
    t.createInMemory({ { QStringLiteral("HYBH"), 10 }, { QStringLiteral("HYMC"), 100 },
        { QStringLiteral("RQ"), 0 }, { QStringLiteral("KSSJ"), 10 }, { QStringLiteral("JSSJ"), 10 },
        { QStringLiteral("FSJ"), 10 }, { QStringLiteral("SBDZ"), 50 },
        { QStringLiteral("HYSBH"), 10 }, { QStringLiteral("HYDD"), 50 } });
    for (const QStringList& r : rows) {
        const QDate date = QDate::fromString(r.at(2), QStringLiteral("yyyy-MM-dd"));
        t.appendValues({ r.at(0), r.at(1),
            date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant(r.at(2)), r.at(3),
            r.at(4), QStringLiteral("00:30"), QStringLiteral("11"), QString(),
            QStringLiteral("礼堂") });
    }
    return t;
}

RowTable people(const QList<QStringList>& rows, bool withTimes = false)
{
    RowTable t;
    t.createInMemory(
        withTimes ? AttendanceTally::arrivedFields() : AttendanceTally::personFields());
    for (const QStringList& r : rows) {
        std::vector<QVariant> values { r.at(1), r.at(0), r.at(2) }; // Name, GH, BMMC
        if (withTimes)
            values.push_back(r.at(3));
        t.appendValues(values);
    }
    return t;
}

// One meeting's tally as the board's tally makes it: expected {GH, Name, BMMC}, arrived with
// their first swipe {GH, Name, BMMC, QDSJ}, and the leave set {GH, Name, BMMC}.
SeriesAttendance tallied(const QList<QStringList>& expected, const QList<QStringList>& swipers,
    const QList<QStringList>& leave, const QDateTime& start,
    const QMap<QString, QDateTime>& manual = {})
{
    const RowTable expectedSet = people(expected);
    TallyResult result;
    result.swipers = people(swipers, true);
    AttendanceTally::compute(expectedSet, people(leave), result);
    return SeriesAttendance::fromTally(expectedSet, result, start, manual);
}

QStringList texts(const QVector<QString>& cells)
{
    return QStringList(cells.begin(), cells.end());
}

} // namespace

class TestAttendanceSeries : public QObject
{
    Q_OBJECT

private slots:
    // The register's meetings in the order they were held; a row the board could not select
    // is left out and named; by name and by days both ends included.
    void meetingsOfTheRegister()
    {
        const RowTable register_ = catalogue({ { "7", "周例会", "2027-01-11", "09:00", "10:00" },
            { "6", "安全会议", "2027-01-05", "14:00", "15:00" },
            { "5", "周例会 ", "2027-01-04", "09:00", "10:00" },
            { "4", "周例会", "2027-01-04", "8:00", "8:30" },
            { "3", "周例会", "2027-01-04", "9点", "10:00" }, // a start that is no time
            { "x", "周例会", "2027-01-03", "09:00", "10:00" } }); // a number that is none
        QStringList skipped;
        const QList<SeriesMeeting> all = SeriesMeetings::fromCatalogue(register_, &skipped);
        QList<int> numbers;
        for (const SeriesMeeting& m : all)
            numbers << m.number;
        QCOMPARE(numbers, QList<int>({ 4, 5, 6, 7 }));
        QCOMPARE(skipped.size(), 2);
        QVERIFY2(skipped.at(0).contains(QStringLiteral("编号 3")), qPrintable(skipped.at(0)));
        QCOMPARE(all.at(1).heading(), QStringLiteral("周例会 2027-01-04 09:00"));
        QCOMPARE(all.at(1).request.window.start, QDateTime(Day, QTime(8, 30)));
        QCOMPARE(all.at(1).request.window.meetingStart, QDateTime(Day, QTime(9, 0)));
        QCOMPARE(all.at(1).request.meetingDeviceText, QStringLiteral("11"));

        QList<int> sameName;
        for (const SeriesMeeting& m : SeriesMeetings::sameName(all, QStringLiteral("周例会")))
            sameName << m.number;
        QCOMPARE(sameName, QList<int>({ 4, 5, 7 }));
        QList<int> between;
        for (const SeriesMeeting& m :
            SeriesMeetings::between(all, QDate(2027, 1, 4), QDate(2027, 1, 5)))
            between << m.number;
        QCOMPARE(between, QList<int>({ 4, 5, 6 }));
        QCOMPARE(SeriesMeetings::caption(SeriesMeetings::sameName(all, QStringLiteral("周例会"))),
            QStringLiteral("出勤统计-20270104-20270111"));
        QCOMPARE(SeriesMeetings::title(SeriesMeetings::sameName(all, QStringLiteral("周例会"))),
            QStringLiteral("出勤统计（2027-01-04 至 2027-01-11，3 个会议）"));
    }

    // A meeting's tally as cells: the first swipe's time, late on whole seconds after the
    // start, away only when not arrived, a manual sign-in marked on the absent but not counted,
    // "—" for a meeting the person was not registered for; counts per person, the order by
    // department and number in GBK, the departments' sums.
    void cellsAndCounts()
    {
        const QDateTime start1(Day, QTime(9, 0));
        const QDateTime start2(Day.addDays(7), QTime(9, 0));
        const QStringList a { "0002", "王芳", "文学院" };
        const QStringList b { "0001", "李雷", "办公室" };
        const QStringList c { "0003", "张伟", "文学院" };
        const QStringList unregistered { "0099", "", "" };
        SeriesTable table(2);
        table.add(0,
            tallied({ a, b, c, unregistered },
                { a + QStringList { "2027-01-04 09:00:00.900" }, // the start as shown: on time
                    c + QStringList { "2027-01-04 08:40:00" } },
                { c, b }, // c arrived although on leave: arrived
                start1, { { "0099", QDateTime(Day, QTime(9, 12)) } }));
        table.add(1,
            tallied({ a, b }, { a + QStringList { "2027-01-11 09:00:01" } }, // a second late
                {}, start2, { { "0001", QDateTime() } }));

        const QList<SeriesTable::Person> sorted = table.people();
        QStringList numbers;
        for (const SeriesTable::Person& p : sorted)
            numbers << p.gh;
        // No department first, then 办公室 before 文学院 by their GBK bytes.
        QCOMPARE(numbers, QStringList({ "0099", "0001", "0002", "0003" }));
        QCOMPARE(sorted.at(0).name, QStringLiteral("0099（未登记）"));
        QCOMPARE(texts(sorted.at(0).cells), QStringList({ "未到（已手动签到 09:12）", "—" }));
        QCOMPARE(texts(sorted.at(1).cells), QStringList({ "公出请假", "未到（已手动签到）" }));
        QCOMPARE(texts(sorted.at(2).cells), QStringList({ "09:00:00", "09:00:01" }));
        QCOMPARE(texts(sorted.at(3).cells), QStringList({ "08:40:00", "—" }));

        struct Expected
        {
            int attended, late, absent, away;
        };
        const Expected counts[]
            = { { 0, 0, 1, 0 }, { 0, 0, 1, 1 }, { 2, 1, 0, 0 }, { 1, 0, 0, 0 } };
        for (int i = 0; i < 4; ++i) {
            const SeriesTable::Counts& got = sorted.at(i).counts;
            QVERIFY2(got
                    == (SeriesTable::Counts {
                        counts[i].attended, counts[i].late, counts[i].absent, counts[i].away }),
                qPrintable(QStringLiteral("%1: %2 %3 %4 %5")
                               .arg(sorted.at(i).gh)
                               .arg(got.attended)
                               .arg(got.late)
                               .arg(got.absent)
                               .arg(got.away)));
        }

        const QList<SeriesTable::Department> departments = SeriesTable::departments(sorted);
        QCOMPARE(departments.size(), 3);
        QCOMPARE(departments.at(0).name, QStringLiteral("（无部门）"));
        QCOMPARE(departments.at(1).name, QStringLiteral("办公室"));
        QCOMPARE(departments.at(2).name, QStringLiteral("文学院"));
        QCOMPARE(departments.at(2).people, 2);
        QVERIFY(departments.at(2).counts == (SeriesTable::Counts { 3, 1, 0, 0 }));
        QVERIFY(SeriesTable::total(sorted) == (SeriesTable::Counts { 3, 1, 2, 1 }));
    }

    // The meetings of each people's sheet: as many as leave room for the person columns and
    // the counts in 256 columns, the rest on the sheets after.
    void sheetSpread_data()
    {
        QTest::addColumn<int>("meetings");
        QTest::addColumn<QList<int>>("perSheet");
        const int full = SeriesWorkbook::MeetingsPerSheet;
        QTest::newRow("none") << 0 << QList<int> { 0 };
        QTest::newRow("one") << 1 << QList<int> { 1 };
        QTest::newRow("a full sheet") << full << QList<int> { full };
        QTest::newRow("one more") << full + 1 << QList<int> { full, 1 };
        QTest::newRow("600") << 600 << QList<int> { full, full, 600 - 2 * full };
    }
    void sheetSpread()
    {
        QFETCH(int, meetings);
        QFETCH(QList<int>, perSheet);
        QCOMPARE(SeriesWorkbook::MeetingsPerSheet + SeriesWorkbook::PersonColumns
                + SeriesWorkbook::CountColumns,
            XlsSheet::MaxColumns);
        const QList<SeriesWorkbook::SheetPart> parts = SeriesWorkbook::spread(meetings);
        QList<int> got;
        int next = 0;
        for (const SeriesWorkbook::SheetPart& part : parts) {
            QCOMPARE(part.firstMeeting, next);
            next += part.meetings;
            got << part.meetings;
        }
        QCOMPARE(got, perSheet);
    }

    // 600 meetings in a workbook: every people's sheet has the person columns first and the
    // counts last, each meeting's column once in the series' order with its person's cell,
    // and the departments' sheet after them.
    void manyMeetingsOverSheets()
    {
        constexpr int Meetings = 600;
        QList<SeriesMeeting> meetings;
        SeriesTable table(Meetings);
        const QStringList person { "0001", "李雷", "办公室" };
        for (int m = 0; m < Meetings; ++m) {
            SeriesMeeting meeting;
            meeting.number = m + 1;
            meeting.name = QStringLiteral("例会%1").arg(m + 1);
            meeting.date = Day.addDays(m);
            meeting.start = QStringLiteral("09:00");
            meetings << meeting;
            const QDateTime start(meeting.date, QTime(9, 0));
            // Arrived at every third meeting, a minute late at every sixth, absent otherwise.
            const QString time = start.addSecs(m % 6 == 0 ? 60 : -60)
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            table.add(m,
                tallied({ person },
                    m % 3 == 0 ? QList<QStringList> { person + QStringList { time } }
                               : QList<QStringList> {},
                    {}, start));
        }
        XlsWorkbook book;
        SeriesWorkbook::fill(book, meetings, table.people(), QDateTime(Day, QTime(17, 0)));
        const int parts = int(SeriesWorkbook::spread(Meetings).size());
        QCOMPARE(book.sheetCount(), parts + 1);
        int meeting = 0;
        for (int s = 0; s < parts; ++s) {
            const XlsSheet& sheet = book.sheet(s);
            QCOMPARE(sheet.name(), SeriesWorkbook::peopleSheetName(s + 1, parts));
            QVERIFY(sheet.problem().isEmpty());
            QVERIFY(sheet.columnCount() <= XlsSheet::MaxColumns);
            const int columns = sheet.columnCount();
            for (int c = 0; c < SeriesWorkbook::PersonColumns; ++c) {
                QCOMPARE(sheet.cell(1, c), SeriesWorkbook::personHeadings().at(c));
                QCOMPARE(sheet.cell(2, c), person.at(c == 0 ? 2 : c == 1 ? 0 : 1));
            }
            for (int c = 0; c < SeriesWorkbook::CountColumns; ++c) {
                const int column = columns - SeriesWorkbook::CountColumns + c;
                QCOMPARE(sheet.cell(1, column), SeriesWorkbook::countHeadings().at(c));
                QVERIFY(sheet.isNumber(2, column));
            }
            QCOMPARE(sheet.cell(2, columns - 4), QString::number(Meetings / 3));
            QCOMPARE(sheet.cell(2, columns - 3), QString::number(Meetings / 6));
            QCOMPARE(sheet.cell(2, columns - 2), QString::number(Meetings - Meetings / 3));
            for (int c = SeriesWorkbook::PersonColumns; c < columns - SeriesWorkbook::CountColumns;
                 ++c, ++meeting) {
                QCOMPARE(sheet.cell(1, c), meetings.at(meeting).heading());
                const bool arrived = meeting % 3 == 0;
                QCOMPARE(sheet.isNumber(2, c), arrived);
                QCOMPARE(sheet.cell(2, c),
                    arrived ? (
                        meeting % 6 == 0 ? QStringLiteral("09:01:00") : QStringLiteral("08:59:00"))
                            : QStringLiteral("未到"));
            }
            QCOMPARE(sheet.pageSetup().repeatedRows, SeriesWorkbook::HeadRows);
        }
        QCOMPARE(meeting, Meetings);
        const XlsSheet& departments = book.sheet(parts);
        QCOMPARE(departments.name(), SeriesWorkbook::departmentSheetName());
        QCOMPARE(departments.cell(2, 0), QStringLiteral("办公室"));
        QCOMPARE(departments.cell(3, 0), QStringLiteral("总计"));
        QCOMPARE(departments.cell(3, 2), QString::number(Meetings / 3));
        // The whole workbook writes: no cell or merge outside the format.
        QBuffer file;
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY2(book.write(&file), qPrintable(book.errorString()));
    }
};

QTEST_GUILESS_MAIN(TestAttendanceSeries)
#include "tst_attendanceseries.moc"
