// Tests of the attendance tally, the absentee lines and the refresh, on SQLite, PostgreSQL and the
// SQL Server-protocol (TDS) server.
#include "board/Unit1.h"
#include "data/DateTimeText.h"
#include "data/Gbk.h"
#include "logic/people/FormatAbsentLine.h"
#include "logic/people/PersonName.h"
#include "logic/tally/AttendanceTally.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/PausedProcess.h"
#include "tests/support/TestDatabase.h"
#include "widgets/ColumnListBox.h"
#include "widgets/MessageBox.h"
#include "widgets/ProportionStrip.h"
#include "widgets/ShadedLabel.h"
#include "widgets/StripPalette.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using namespace BoardDriver;

namespace {

const QDate Day = QDate::currentDate();
QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(Day, QTime(h, m, s));
}

// Meeting 17: 09:00 to 11:00 with a lead of 00:30, readers 3 and 5: window 08:30:00 to 11:00:00.
bool addMeeting(TestDatabase& db)
{
    return db.addMeeting(17, QStringLiteral("年度总结大会"), Day, QStringLiteral("09:00"),
               QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("大礼堂"),
               QString(), 2)
        && db.addDevice(2, 3) && db.addDevice(2, 5);
}

bool addPeople(TestDatabase& db, const QList<QStringList>& people)
{
    for (const QStringList& p : people) {
        // gh, name, department, and "r" (registered), "a" (registered, away) or "-" (not
        // registered)
        if (!p.value(1).isNull() && !db.addEmployee(p[0], p[1], p[2]))
            return false;
        if (p[3] != QLatin1String("-") && !db.addAttendee(17, p[0], p[3] == QLatin1String("a")))
            return false;
    }
    return true;
}

// Pixels of the board in the strip's red, the colour of the absent.
int redPixels(TForm1& form)
{
    const QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb red = StripPalette::absent().rgb();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += line[x] == red ? 1 : 0;
    }
    return n;
}

QStringList field(RowSet& set, const QString& name)
{
    QStringList out;
    if (!set.isOpen())
        return out;
    const int c = set.fieldIndex(name);
    for (int r = 0; r < set.recordCount(); ++r)
        out << set.text(r, c);
    out.sort();
    return out;
}

// The first swipe times of a tally's set, as "GH=yyyy-MM-dd HH:mm:ss.zzz", sorted. Every engine
// keeps the time as its stored text ("YYYY-MM-DD HH:MM:SS", ".zzz" when there are milliseconds),
// and RowTable::fieldDateTime reads it as that date-time; a row that breaks either says so.
QStringList firstTimes(const RowSet& set)
{
    QStringList out;
    if (!set.isOpen())
        return out;
    const int gh = set.fieldIndex(QStringLiteral("GH"));
    const int time = set.fieldIndex(AttendanceTally::SignInTimeField);
    if (gh < 0 || time < 0)
        return { QStringLiteral("no GH or %1 field").arg(AttendanceTally::SignInTimeField) };
    static const QRegularExpression storedForm(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}(\\.\\d{3})?$"));
    RowTable rows = set.table(); // a copy to walk, so the board's set keeps its current row
    rows.first();
    for (int r = 0; r < set.recordCount(); ++r, rows.next()) {
        const QVariant v = set.value(r, time);
        if (v.metaType().id() != QMetaType::QString || !storedForm.match(v.toString()).hasMatch()
            || v.toString().endsWith(QLatin1String(".000")))
            return { QStringLiteral("row %1: not the stored text of a time: %2 (%3)")
                         .arg(r)
                         .arg(v.toString(), QString::fromLatin1(v.metaType().name())) };
        const QDateTime t = rows.fieldDateTime(AttendanceTally::SignInTimeField);
        if (t != DateTimeText::parseStored(v.toString()))
            return { QStringLiteral("row %1: fieldDateTime reads %2 as %3")
                         .arg(r)
                         .arg(v.toString(), t.toString(Qt::ISODateWithMs)) };
        out << set.text(r, gh) + QLatin1Char('=')
                + t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    out.sort();
    return out;
}

// "GH=time" of today, for the expected columns.
QString firstTime(const char* gh, int h, int m, int s, int ms = 0)
{
    return QLatin1String(gh) + QLatin1Char('=')
        + QDateTime(Day, QTime(h, m, s, ms)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// The server's process that serves the board's connection, asked on the board's worker.
qint64 boardSession(TestDatabase& db, TForm1& form)
{
    qint64 pid = 0;
    form.session().database().request([&db](Connection& c) { return db.sessionProcess(c); },
        [&pid](const Reply<qint64>& reply) {
            if (reply.ok())
                pid = reply.value();
        });
    return settle(form) ? pid : 0;
}

struct Swipe
{
    QString gh;
    QDateTime when;
    int reader;
};

// Rows for the cases that stop, kill or silence a server: one per server engine.
void addServerRows(const char* name)
{
    QTest::addColumn<QString>("backend");
    for (const QByteArray& tag : TestDatabase::backendTags()) {
        if (TestDatabase::backendOfTag(tag + ':') != TestDatabase::Backend::SQLite)
            QTest::newRow((tag + ": " + name).constData()) << QString::fromLatin1(tag);
    }
}

} // namespace

Q_DECLARE_METATYPE(QList<QStringList>)
Q_DECLARE_METATYPE(QList<Swipe>)

class TestAttendanceTally : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }

    void tally_data()
    {
        QTest::addColumn<QList<QStringList>>("people");
        QTest::addColumn<QList<Swipe>>("swipes");
        QTest::addColumn<QStringList>("arrived");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<QStringList>("leaveLines");

        const QStringList zhang = { "001", "张三", "办公室", "r" };
        const QStringList li = { "002", "李四", "财务处", "r" };
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            auto row = [&tag](const char* name) -> QTestData& {
                return QTest::newRow((tag + ": " + name).constData());
            };
            row("several swipes count once")
                << QList<QStringList> { zhang, li }
                << QList<Swipe> { { "001", at(8, 40), 3 }, { "001", at(8, 41), 5 },
                       { "001", at(9, 10), 3 } }
                << QStringList { "001" } << QStringList { "002" } << QStringList {};
            row("both ends of the window count")
                << QList<QStringList> { zhang, li }
                << QList<Swipe> { { "001", at(8, 30, 0), 3 }, { "002", at(11, 0, 0), 5 } }
                << QStringList { "001", "002" } << QStringList {} << QStringList {};
            row("08:30:00.000 counts, 08:29:59.997 does not")
                << QList<QStringList> { zhang, li }
                << QList<Swipe> { { "001", QDateTime(Day, QTime(8, 30, 0, 0)), 3 },
                       { "002", QDateTime(Day, QTime(8, 29, 59, 997)), 5 } }
                << QStringList { "001" } << QStringList { "002" } << QStringList {};
            row("a second outside does not")
                << QList<QStringList> { zhang, li }
                << QList<Swipe> { { "001", at(8, 29, 59), 3 }, { "002", at(11, 0, 1), 5 } }
                << QStringList {} << QStringList { "001", "002" } << QStringList {};
            row("reader not in the list")
                << QList<QStringList> { zhang } << QList<Swipe> { { "001", at(9, 0), 7 } }
                << QStringList {} << QStringList { "001" } << QStringList {};
            row("not registered is in no group")
                << QList<QStringList> { zhang, { "006", "钱七", "后勤处", "-" } }
                << QList<Swipe> { { "006", at(9, 0), 3 } } << QStringList {}
                << QStringList { "001" } << QStringList {};
            row("away and not swiped")
                << QList<QStringList> { zhang, { "005", "赵六", "人事处", "a" } } << QList<Swipe> {}
                << QStringList {} << QStringList { "001" } << QStringList { "赵六/人事处" };
            row("away who swipes arrives")
                << QList<QStringList> { zhang, { "005", "赵六", "人事处", "a" } }
                << QList<Swipe> { { "005", at(9, 5), 5 } } << QStringList { "005" }
                << QStringList { "001" } << QStringList {};
            row("shared name: only the one who swiped")
                << QList<QStringList> { zhang, { "007", "张三", "教务处", "r" } }
                << QList<Swipe> { { "007", at(9, 0), 3 } } << QStringList { "007" }
                << QStringList { "001" } << QStringList {};
            row("shared name on leave")
                << QList<QStringList> { { "008", "王伟", "文学院", "a" },
                       { "009", "王伟", "理学院", "a" } }
                << QList<Swipe> { { "009", at(9, 0), 3 } } << QStringList { "009" }
                << QStringList {} << QStringList { "王伟/文学院" };
            row("attendee without an employee row")
                << QList<QStringList> { { "999", QString(), QString(), "r" } }
                << QList<Swipe> { { "999", at(9, 0), 3 } } << QStringList {}
                << QStringList { "999" } << QStringList {};
        }
    }
    void tally()
    {
        QFETCH(QList<QStringList>, people);
        QFETCH(QList<Swipe>, swipes);
        QFETCH(QStringList, arrived);
        QFETCH(QStringList, absent);
        QFETCH(QStringList, leaveLines);
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(addPeople(db, people));
        for (const Swipe& s : swipes)
            QVERIFY(db.addSwipe(s.gh, s.when, s.reader));

        TForm1 form;
        QVERIFY2(openMeeting(form, 17), qPrintable(MessageBox::history().value(0).text));
        QCOMPARE(field(form.session().state().ads_result2, QStringLiteral("GH")), arrived);
        QCOMPARE(field(form.session().state().ads_result3, QStringLiteral("GH")), absent);
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->lines(), leaveLines);
        QCOMPARE(child<ShadedLabel>(form, "LB_YDRS")->text(),
            QStringLiteral("应到人数：%1")
                .arg(people.size()
                    - std::count_if(people.begin(), people.end(),
                        [](const QStringList& p) { return p[3] == "-"; })));
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(),
            QStringLiteral("实到人数：%1").arg(arrived.size()));
        QCOMPARE(child<ShadedLabel>(form, "LB_WDRS")->text(),
            QStringLiteral("还未签到：%1").arg(absent.size()));
        QCOMPARE(child<ShadedLabel>(form, "LB_WDCount")->text(),
            QStringLiteral("%1位").arg(absent.size()));
        QCOMPARE(child<ShadedLabel>(form, "LB_GCRS")->text(),
            QStringLiteral("公出请假：%1").arg(leaveLines.size()));
        QCOMPARE(child<ShadedLabel>(form, "LB_GCCount")->text(),
            QStringLiteral("%1位").arg(leaveLines.size()));
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->lineCount(), absent.size());
        QCOMPARE(child<ShadedLabel>(form, "Label4")->text(), signInWords(form));
        QVERIFY(!form.session().state().ads_source.controlsDisabled());
        QVERIFY(!form.session().state().ads_result2.controlsDisabled());
        QVERIFY(!form.session().state().ads_result3.controlsDisabled());
    }

    // The sign-in query gives each arrival's first swipe in the window at one of the meeting's
    // readers; swipes before or after the window, at other readers or on other days do not
    // count, whatever order they were written in.
    void firstSwipeTime_data()
    {
        QTest::addColumn<QList<Swipe>>("swipes");
        QTest::addColumn<QStringList>("arrived"); // GH=first time
        QTest::addColumn<QStringList>("swipers"); // the same for every swiper, registered or not
        const QDateTime yesterday(Day.addDays(-1), QTime(9, 0));
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            auto row = [&tag](const char* name) -> QTestData& {
                return QTest::newRow((tag + ": " + name).constData());
            };
            row("earliest at a reader within the window")
                << QList<Swipe> { { "001", at(9, 10), 5 }, { "001", at(8, 20), 3 },
                       { "001", at(8, 45), 7 }, { "001", at(8, 50), 3 }, { "001", at(10, 0), 3 },
                       { "001", at(11, 0, 1), 3 } }
                << QStringList { firstTime("001", 8, 50, 0) }
                << QStringList { firstTime("001", 8, 50, 0) };
            row("each person their own first time")
                << QList<Swipe> { { "002", at(8, 31), 3 }, { "001", at(10, 15), 3 },
                       { "002", at(8, 30, 0), 5 }, { "001", at(9, 59, 59), 5 },
                       { "003", at(8, 29, 59), 3 }, { "003", at(9, 0), 7 } }
                << QStringList { firstTime("001", 9, 59, 59), firstTime("002", 8, 30, 0) }
                << QStringList { firstTime("001", 9, 59, 59), firstTime("002", 8, 30, 0) };
            row("the end of the window counts")
                << QList<Swipe> { { "001", at(11, 0, 0), 5 }, { "001", at(11, 30), 3 } }
                << QStringList { firstTime("001", 11, 0, 0) }
                << QStringList { firstTime("001", 11, 0, 0) };
            row("an earlier day does not count")
                << QList<Swipe> { { "001", yesterday, 3 }, { "001", at(9, 30), 3 } }
                << QStringList { firstTime("001", 9, 30, 0) }
                << QStringList { firstTime("001", 9, 30, 0) };
            row("not registered: a swiper with a time, not arrived")
                << QList<Swipe> { { "006", at(8, 40), 3 }, { "006", at(8, 35), 5 },
                       { "002", at(9, 0), 3 } }
                << QStringList { firstTime("002", 9, 0, 0) }
                << QStringList { firstTime("002", 9, 0, 0), firstTime("006", 8, 35, 0) };
        }
    }
    void firstSwipeTime()
    {
        QFETCH(QList<Swipe>, swipes);
        QFETCH(QStringList, arrived);
        QFETCH(QStringList, swipers);
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(addPeople(db,
            { { "001", "张三", "办公室", "r" }, { "002", "李四", "财务处", "r" },
                { "003", "王小五", "人事处", "r" }, { "006", "钱七", "后勤处", "-" } }));
        for (const Swipe& s : swipes)
            QVERIFY(db.addSwipe(s.gh, s.when, s.reader));

        TForm1 form;
        QVERIFY2(openMeeting(form, 17), qPrintable(MessageBox::history().value(0).text));
        QCOMPARE(firstTimes(form.session().state().ads_result2), arrived);
        QCOMPARE(firstTimes(form.session().state().ads_Result), swipers);

        // A later tally keeps the first times when later swipes, and earlier ones at another
        // reader, come in.
        for (const QString& entry : arrived) {
            const QString gh = entry.section(QLatin1Char('='), 0, 0);
            QVERIFY(db.addSwipe(gh, at(11, 0, 0), 3));
            QVERIFY(db.addSwipe(gh, at(8, 30, 0), 7));
        }
        QVERIFY(runTally(form));
        QCOMPARE(firstTimes(form.session().state().ads_result2), arrived);
    }

    // The employee register has no key: two rows with one number are two swipers, each with
    // the number's first time, and count as one arrival. A swipe of a number without an
    // employee row makes no swiper.
    void employeeRowsAsTheRegisterHoldsThem_data()
    {
        TestDatabase::addBackendRows("a number twice in the register");
    }
    void employeeRowsAsTheRegisterHoldsThem()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(addPeople(db,
            { { "001", "张三", "办公室", "r" }, { "001", "张三", "财务处", "-" },
                { "002", "李四", "财务处", "r" } }));
        QVERIFY(db.addSwipe("001", at(9, 5), 5));
        QVERIFY(db.addSwipe("001", at(8, 45), 3));
        QVERIFY(db.addSwipe("009", at(8, 40), 3));

        TForm1 form;
        QVERIFY2(openMeeting(form, 17), qPrintable(MessageBox::history().value(0).text));
        const RowSet& swipers = form.session().state().ads_Result;
        QCOMPARE(firstTimes(swipers),
            QStringList({ firstTime("001", 8, 45, 0), firstTime("001", 8, 45, 0) }));
        QCOMPARE(field(form.session().state().ads_Result, QStringLiteral("BMMC")),
            QStringList({ QStringLiteral("办公室"), QStringLiteral("财务处") }));
        QCOMPARE(firstTimes(form.session().state().ads_result2),
            QStringList { firstTime("001", 8, 45, 0) });
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));
    }

    // Swipe times with milliseconds: the first time is what the server's column holds. SQLite
    // keeps the seconds of its text, PostgreSQL's timestamp the milliseconds, and the TDS
    // server's datetime rounds them to 1/300 s (.000, .003, .007), so 10:59:59.999 becomes
    // 11:00:00.000 there and counts, at the end of the window.
    void signInTimeAsTheServerKeepsIt_data()
    {
        QTest::addColumn<QStringList>("arrived"); // GH=first time
        const QStringList sqlite = { firstTime("001", 8, 40, 0), firstTime("002", 8, 40, 0),
            firstTime("003", 8, 40, 0), firstTime("004", 10, 59, 59), firstTime("005", 11, 0, 0) };
        const QStringList pg = { firstTime("001", 8, 40, 0, 1), firstTime("002", 8, 40, 0, 2),
            firstTime("003", 8, 40, 0, 5), firstTime("004", 10, 59, 59, 999) };
        // 11:00:00.001 is left out here: SQL Server keeps it as 11:00:00.000, which counts, but
        // the TDS test server keeps the milliseconds behind its datetime and compares them.
        const QStringList mssql = { firstTime("001", 8, 40, 0, 0), firstTime("002", 8, 40, 0, 3),
            firstTime("003", 8, 40, 0, 7), firstTime("004", 11, 0, 0) };
        QTest::newRow("sqlite: text to the second") << sqlite;
        QTest::newRow("pg: timestamp to the microsecond") << pg;
        QTest::newRow("mssql: datetime to 1/300 s") << mssql;
    }
    void signInTimeAsTheServerKeepsIt()
    {
        QFETCH(QStringList, arrived);
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(addPeople(db,
            { { "001", "张三", "办公室", "r" }, { "002", "李四", "财务处", "r" },
                { "003", "王小五", "人事处", "r" }, { "004", "赵六", "后勤处", "r" },
                { "005", "钱七", "后勤处", "r" } }));
        const QList<Swipe> swipes = { { "001", QDateTime(Day, QTime(8, 40, 0, 1)), 3 },
            { "002", QDateTime(Day, QTime(8, 40, 0, 2)), 5 },
            { "003", QDateTime(Day, QTime(8, 40, 0, 5)), 3 },
            { "004", QDateTime(Day, QTime(10, 59, 59, 999)), 5 },
            { "005", QDateTime(Day, QTime(11, 0, 0, 1)), 3 } };
        for (const Swipe& s : swipes) {
            const bool mssql = db.backend() == TestDatabase::Backend::Mssql;
            if (mssql && s.gh == QLatin1String("005"))
                continue; // see the rows
            if (mssql) {
                // As text, so the server itself turns it into its datetime, as it does with
                // what the card system writes (FreeTDS would cut a bound date-time to 1/300 s
                // on the client instead of rounding it).
                QVERIFY(db.exec(
                    QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) values (?, ?, ?)"),
                    { s.gh, s.when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
                        s.reader }));
            } else {
                QVERIFY(db.addSwipe(s.gh, s.when, s.reader));
            }
            // Another swipe of each, later in the window for those before 10:00 (the first
            // time is the smaller of two) and after it for the others.
            const QDateTime other = s.when < at(10, 0) ? at(10, 0) : at(11, 0, 5);
            QVERIFY(db.addSwipe(s.gh, other, 3));
        }

        TForm1 form;
        QVERIFY2(openMeeting(form, 17), qPrintable(MessageBox::history().value(0).text));
        const QStringList shown = firstTimes(form.session().state().ads_result2);
        QCOMPARE(shown, arrived);

        // The same as the server's own text of the value it holds.
        QString text;
        switch (db.backend()) {
        case TestDatabase::Backend::SQLite:
            text = QStringLiteral("min(SKSJ)");
            break;
        case TestDatabase::Backend::PostgreSQL:
            text = QStringLiteral("to_char(min(SKSJ), 'YYYY-MM-DD HH24:MI:SS.MS')");
            break;
        case TestDatabase::Backend::Mssql:
            text = QStringLiteral("convert(varchar(23), min(SKSJ), 121)");
            break;
        }
        for (const QString& entry : shown) {
            const QString gh = entry.section(QLatin1Char('='), 0, 0);
            QString held
                = db.scalar(
                        QStringLiteral("select %1 from T_KQ_SJCJ where GH = ?").arg(text), { gh })
                      .toString();
            if (db.backend() == TestDatabase::Backend::SQLite)
                held = DateTimeText::parseStored(held).toString(
                    QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            QCOMPARE(entry, gh + QLatin1Char('=') + held);
        }
    }

    // The server's "=" ignores trailing blanks (and on the TDS server's collation, letter case):
    // the sets must key people as the join matched them, and show names without padding.
    void keysAsTheServerCompares_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("keys");
        QTest::addColumn<QList<QStringList>>("employees"); // GH, XM, BMMC
        QTest::addColumn<QList<QStringList>>("registered"); // RYGH, "r" or "a" (away)
        QTest::addColumn<QStringList>("swipers");
        QTest::addColumn<QStringList>("arrived"); // arrived names
        QTest::addColumn<QStringList>("absent"); // absent names
        QTest::addColumn<QStringList>("leaveLines");

        const QList<QStringList> staff = { { "001", "张三", "办公室" }, { "002", "李四", "财务处" },
            { "003", "王小五", "人事处" }, { "004", "赵六", "后勤处" } };
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow((tag + ": char(20) registrations, swipes and names").constData())
                << QString::fromLatin1(tag) << int(AttendanceSchema::Keys::Fixed) << staff
                << QList<QStringList> { { "001", "r" }, { "002", "r" }, { "003", "r" },
                       { "004", "a" } }
                << QStringList { "001", "002" } << QStringList { "张三", "李四" }
                << QStringList { "王小五" } << QStringList { "赵六/后勤处" };
        }
        // chinese_prc_ci_as matches 'e001' with 'E001'; the other engines do not.
        QTest::newRow("mssql: registered number in another letter case")
            << QStringLiteral("mssql") << int(AttendanceSchema::Keys::Varying)
            << QList<QStringList> { { "E001", "张三", "办公室" }, { "E002", "李四", "财务处" },
                   { "E003", "赵六", "后勤处" } }
            << QList<QStringList> { { "e001", "r" }, { "e002", "r" }, { "e003", "a" } }
            << QStringList { "E001" } << QStringList { "张三" } << QStringList { "李四" }
            << QStringList { "赵六/后勤处" };
    }
    void keysAsTheServerCompares()
    {
        QFETCH(int, keys);
        QFETCH(QList<QStringList>, employees);
        QFETCH(QList<QStringList>, registered);
        QFETCH(QStringList, swipers);
        QFETCH(QStringList, arrived);
        QFETCH(QStringList, absent);
        QFETCH(QStringList, leaveLines);
        STATION_SETUP_DB_FOR(db, TestDatabase::currentBackend(), AttendanceSchema::Keys(keys));
        QVERIFY(addMeeting(db));
        for (const QStringList& e : employees)
            QVERIFY(db.addEmployee(e[0], e[1], e[2]));
        for (const QStringList& r : registered)
            QVERIFY(db.addAttendee(17, r[0], r[1] == QLatin1String("a")));
        for (const QString& gh : swipers)
            QVERIFY(db.addSwipe(gh, at(8, 50), 3));

        TForm1 form;
        QVERIFY2(openMeeting(form, 17), qPrintable(MessageBox::history().value(0).text));
        QCOMPARE(field(form.session().state().ads_result2, QStringLiteral("Name")), arrived);
        QCOMPARE(field(form.session().state().ads_result3, QStringLiteral("Name")), absent);
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：%1").arg(arrived.size()));
        QCOMPARE(labelText(form, "LB_WDRS"), QStringLiteral("还未签到：%1").arg(absent.size()));
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->lines(), leaveLines);
        QStringList absentLines;
        for (int r = 0; r < form.session().state().ads_result3.recordCount(); ++r) {
            const QString name = form.session().state().ads_result3.text(r, 0);
            const QString department = form.session().state().ads_result3.text(r, 2);
            absentLines << FormatAbsentLine(name, department, 8);
        }
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->lines(), absentLines);
        // The numbers shown are the employee register's, without padding.
        for (const QString& gh : field(form.session().state().ads_source, QStringLiteral("GH")))
            QVERIFY2(!gh.endsWith(QLatin1Char(' ')) && gh == gh.toUpper(), qPrintable(gh));
    }

    // Names and departments with characters outside the common set of GB2312 go into the
    // server's GBK columns and come back whole.
    void rareCharactersRoundTrip_data() { TestDatabase::addBackendRows("rare characters"); }
    void rareCharactersRoundTrip()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        const QString department = QStringLiteral("镕喆堃研究室");
        QVERIFY(addPeople(db,
            { { "001", "王喆", department, "r" }, { "002", "李堃", department, "r" },
                { "003", "陈镕", department, "a" } }));
        QVERIFY(db.addSwipe("001", at(9, 0), 3));
        TForm1 form;
        QVERIFY(openMeeting(form, 17));
        QCOMPARE(field(form.session().state().ads_result2, QStringLiteral("Name")),
            QStringList { "王喆" });
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->lines(),
            QStringList { FormatAbsentLine(QStringLiteral("李堃"), department, 8) });
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->lines(),
            QStringList { QStringLiteral("陈镕/") + department });
        if (db.backend() == TestDatabase::Backend::Mssql) {
            // The server keeps them in its code page, GBK.
            QCOMPARE(db.scalar(QStringLiteral("select convert(varbinary(40), BMMC) from "
                                              "T_GLZX_YGWH where GH = ?"),
                           { QStringLiteral("002") })
                         .toByteArray(),
                Gbk::encode(department));
        }
    }

    void absenteeLinesOnTheBoard_data() { TestDatabase::addBackendRows("lines"); }
    void absenteeLinesOnTheBoard()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(addPeople(db,
            { { "001", "一", "办公室", "r" }, { "002", "李四", "办公室", "r" },
                { "003", "王小五", "办公室", "r" }, { "004", "欧阳明月", "办公室", "r" },
                { "005", QString(), QString(), "r" } }));
        TForm1 form;
        QVERIFY(openMeeting(form, 17));
        QStringList expected;
        for (int r = 0; r < form.session().state().ads_source.recordCount(); ++r) {
            const RowSet& source = form.session().state().ads_source;
            expected << FormatAbsentLine(
                PersonName::shown(source.text(r, source.fieldIndex("Name")),
                    source.text(r, source.fieldIndex("GH"))),
                source.text(r, source.fieldIndex("BMMC")), 8);
        }
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->lines(), expected);
        QVERIFY(child<ColumnListBox>(form, "LB_WD")
                    ->lines()
                    .contains(QStringLiteral("  李四      办公室") + QString(84, ' ')));
        QVERIFY(child<ColumnListBox>(form, "LB_WD")
                    ->lines()
                    .contains(QStringLiteral("  王小五  办公室") + QString(86, ' ')));
        QVERIFY(child<ColumnListBox>(form, "LB_WD")
                    ->lines()
                    .contains(QStringLiteral("  一") + QString(98, ' ')));
        QVERIFY(child<ColumnListBox>(form, "LB_WD")
                    ->lines()
                    .contains(QStringLiteral("  欧阳明月") + QString(92, ' ')));
        // An attendee without an employee row shows as the number, marked; the absent set
        // keeps the empty name.
        QVERIFY(child<ColumnListBox>(form, "LB_WD")
                    ->lines()
                    .contains(QStringLiteral("  005（未登记）") + QString(87, ' ')));
        QVERIFY(!child<ColumnListBox>(form, "LB_WD")->lines().contains(QString(102, ' ')));
        RowSet& absent = form.session().state().ads_result3;
        QVERIFY(absent.locate(QStringLiteral("GH"), QStringLiteral("005")));
        QCOMPARE(absent.fieldText(QStringLiteral("Name")), QString());
    }

    // 40 minutes before the window opens the absentee area says when sign-in starts: no names,
    // nothing red, the strip blank and no rate, while the counts keep their words. At the
    // window's start the board shows its absentees as the open window does.
    void beforeTheWindowOpens_data() { TestDatabase::addBackendRows("before the window"); }
    void beforeTheWindowOpens()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(addPeople(db,
            { { "001", "张三", "办公室", "r" }, { "002", "李四", "财务处", "r" },
                { "003", "赵六", "人事处", "a" } }));
        TForm1 form;
        form.resize(1016, 741);
        QVERIFY(showCatalogue(form));
        QDateTime clock = at(7, 50);
        form.setClock([&clock] { return clock; });
        QVERIFY(selectMeeting(form, 17));
        QVERIFY(MessageBox::history().isEmpty());

        auto* list = child<ColumnListBox>(form, "LB_WD");
        auto* strip = child<ProportionStrip>(form, "proportion");
        const QStringList counts { QStringLiteral("还未签到：2"), QStringLiteral("2位"),
            QStringLiteral("实到人数：0"), QStringLiteral("公出请假：1") };
        auto shownCounts = [&form] {
            return QStringList { labelText(form, "LB_WDRS"), labelText(form, "LB_WDCount"),
                labelText(form, "LB_SDRS"), labelText(form, "LB_GCRS") };
        };
        QCOMPARE(list->lineCount(), 0);
        QVERIFY(list->extraLines().isEmpty());
        auto* opening = child<ShadedLabel>(form, "LB_QDKS");
        QVERIFY(opening->isVisibleTo(&form));
        QCOMPARE(opening->text(), QStringLiteral("签到将于 08:30 开始（还有 40 分钟）"));
        // Over the list's place, in type larger than the counts'.
        QVERIFY(opening->geometry().intersects(list->geometry()));
        QVERIFY(
            opening->font().pixelSize() > child<ShadedLabel>(form, "LB_WDRS")->font().pixelSize());
        QCOMPARE(shownCounts(), counts);
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->lineCount(), 1);
        QCOMPARE(strip->rateText(), QStringLiteral("到会率 —"));
        QCOMPARE(strip->absent() + strip->arrived() + strip->away(), 0);
        QCOMPARE(labelText(form, "Label4"), QStringLiteral("签到未开始"));
        QCOMPARE(redPixels(form), 0);

        // A tally before the start changes nothing of that; the minutes follow the clock.
        clock = at(8, 5, 30);
        QVERIFY(runTally(form));
        form.Timer1Timer();
        QCOMPARE(list->lineCount(), 0);
        QCOMPARE(opening->text(), QStringLiteral("签到将于 08:30 开始（还有 25 分钟）"));
        QCOMPARE(shownCounts(), counts);
        QCOMPARE(redPixels(form), 0);

        // At the start: the absentees, the strip and the rate as the open window shows them.
        clock = at(8, 30);
        form.Timer1Timer();
        QVERIFY(settle(form));
        QCOMPARE(list->lineCount(), 2);
        QVERIFY(!opening->isVisibleTo(&form));
        QCOMPARE(shownCounts(), counts);
        QCOMPARE(strip->rateText(), QStringLiteral("到会率 0%"));
        QCOMPARE(strip->absent(), 2);
        QCOMPARE(strip->away(), 1);
        QCOMPARE(labelText(form, "Label4"), QStringLiteral("正在签到..."));
        QVERIFY(redPixels(form) > 0);
    }

    void tallyKeepsTheListPage_data() { TestDatabase::addBackendRows("paging"); }
    void tallyKeepsTheListPage()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        // 670 absentees: more than three pages at the design type, so the type stays as it is
        // and only the lines change.
        QList<QStringList> people;
        for (int i = 0; i < 700; ++i)
            people << QStringList { QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')),
                QStringLiteral("代表%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("文学院"),
                i < 30 ? QStringLiteral("a") : QStringLiteral("r") };
        QVERIFY(addPeople(db, people));
        TForm1 form;
        holdInsideWindow(form);
        form.resize(1016, 741);
        form.show();
        QVERIFY(settle(form));
        child<QComboBox>(form, "CBName")->setEditText(QStringLiteral("17;"));
        QVERIFY(settle(form));
        QVERIFY(MessageBox::history().isEmpty());
        auto* absent = child<ColumnListBox>(form, "LB_WD");
        auto* leave = child<ColumnListBox>(form, "LB_GC");
        QCOMPARE(absent->lineCount(), 670);
        QVERIFY(absent->pageCount() > 3);
        QCOMPARE(absent->font().pixelSize(), 16);
        // Thirty away: more than three rows of columns hold, whatever the font's widths (Windows
        // fits seven columns where Linux fits six).
        QVERIFY(leave->pageCount() >= 2);
        absent->setPage(1);
        const QString firstOnPage = absent->pageLines().constFirst();

        // Two arrive: the lines change, the page shown stays.
        QVERIFY(db.addSwipe("650", at(9, 0), 3));
        QVERIFY(db.addSwipe("660", at(9, 0), 5));
        QVERIFY(runTally(form));
        QCOMPARE(absent->lineCount(), 668);
        QCOMPARE(absent->page(), 1);
        QVERIFY(absent->pageLines().constFirst() == firstOnPage);
        QCOMPARE(child<ShadedLabel>(form, "LB_WDRS")->text(), QStringLiteral("还未签到：668"));
        // Every absentee is on exactly one page.
        QStringList shown;
        for (int p = 0; p < absent->pageCount(); ++p) {
            absent->setPage(p);
            shown += absent->pageLines();
        }
        QCOMPARE(shown, absent->lines());
    }

    void emptyDeviceListLeavesEverything_data() { TestDatabase::addBackendRows("no devices"); }
    void emptyDeviceListLeavesEverything()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(
            addPeople(db, { { "001", "张三", "办公室", "r" }, { "002", "李四", "财务处", "r" } }));
        QVERIFY(db.addSwipe("001", at(9, 0), 3));
        TForm1 form;
        QVERIFY(openMeeting(form, 17));
        const QStringList lines = child<ColumnListBox>(form, "LB_WD")->lines();
        QVERIFY(db.addSwipe("002", at(9, 1), 3));
        form.session().state().DeviceList.clear();
        form.Button1Click();
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->lines(), lines);
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：1"));
        QCOMPARE(field(form.session().state().ads_result2, "GH"), QStringList { "001" });
    }

    void failedTallyKeepsTheBoard_data() { TestDatabase::addBackendRows("failure"); }
    void failedTallyKeepsTheBoard()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(addPeople(db,
            { { "001", "张三", "办公室", "r" }, { "002", "李四", "财务处", "r" },
                { "003", "赵六", "人事处", "a" } }));
        QVERIFY(db.addSwipe("001", at(9, 0), 3));
        TForm1 form;
        QVERIFY(openMeeting(form, 17));
        form.session().state().ads_result3.setCurrentRow(0);
        const QStringList absentLines = child<ColumnListBox>(form, "LB_WD")->lines();
        QVERIFY(db.exec(QStringLiteral("drop table T_KQ_SJCJ")));
        QVERIFY(runTally(form));
        QVERIFY(MessageBox::history().isEmpty()); // a tally never shows a box
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->lines(), absentLines);
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->lines(), QStringList { "赵六/人事处" });
        QCOMPARE(field(form.session().state().ads_result2, "GH"), QStringList { "001" });
        QCOMPARE(field(form.session().state().ads_result3, "GH"), QStringList { "002" });
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：1"));
        QCOMPARE(child<ShadedLabel>(form, "LB_WDRS")->text(), QStringLiteral("还未签到：1"));
        QVERIFY(!form.session().state().ads_result2.controlsDisabled());
        // The server answered and refused: the data is stale, the connection is not broken.
        QCOMPARE(child<ShadedLabel>(form, "Label4")->text(),
            QStringLiteral("数据读取失败 ")
                + form.session().lastGoodTally().toString(QStringLiteral("HH:mm")));
        QCOMPARE(child<ShadedLabel>(form, "Label4")->topShade(), QColor(Qt::red));
    }

    void staleMarkerAcrossServerRestart_data() { addServerRows("restart"); }
    void staleMarkerAcrossServerRestart()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(
            addPeople(db, { { "001", "张三", "办公室", "r" }, { "002", "李四", "财务处", "r" } }));
        QVERIFY(db.addSwipe("001", at(9, 0), 3));
        TForm1 form;
        QVERIFY(openMeeting(form, 17));
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：1"));
        const QStringList lines = child<ColumnListBox>(form, "LB_WD")->lines();

        QVERIFY(TestDatabase::stopServer(db.backend()));
        QVERIFY(runTally(form));
        const QString whileDown = child<ShadedLabel>(form, "Label4")->text();
        const QStringList linesWhileDown = child<ColumnListBox>(form, "LB_WD")->lines();
        const QString arrivedWhileDown = child<ShadedLabel>(form, "LB_SDRS")->text();
        QVERIFY(TestDatabase::startServer(db.backend()));
        QCOMPARE(whileDown,
            QStringLiteral("连接中断 ")
                + form.session().lastGoodTally().toString(QStringLiteral("HH:mm")));
        QCOMPARE(linesWhileDown, lines);
        QCOMPARE(arrivedWhileDown, QStringLiteral("实到人数：1"));

        // The fixture's own connection went down with the server: reconnect it.
        QVERIFY(db.reconnect());
        QVERIFY(db.addSwipe("002", at(9, 30), 5));
        QVERIFY(runTally(form));
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：2"));
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->lineCount(), 0);
        QCOMPARE(child<ShadedLabel>(form, "Label4")->text(), signInWords(form));
        QCOMPARE(child<ShadedLabel>(form, "Label4")->topShade(), QColor(Qt::black));
        QVERIFY(MessageBox::history().isEmpty());
    }

    void killedSessionRecovers_data() { addServerRows("killed session"); }
    void killedSessionRecovers()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(
            addPeople(db, { { "001", "张三", "办公室", "r" }, { "002", "李四", "财务处", "r" } }));
        QVERIFY(db.addSwipe("001", at(9, 0), 3));
        TForm1 form;
        QVERIFY(openMeeting(form, 17));
        const qint64 session = boardSession(db, form);
        QVERIFY(session > 0);

        QVERIFY(db.killSession(session));
        QVERIFY(db.addSwipe("002", at(9, 30), 5));
        QVERIFY(runTally(form));
        QCOMPARE(labelText(form, "Label4"), staleMarker(form));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));

        // The next tally opens a new session.
        QVERIFY(runTally(form));
        QCOMPARE(labelText(form, "Label4"), signInWords(form));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：2"));
        QVERIFY(boardSession(db, form) != session);
        QVERIFY(MessageBox::history().isEmpty());
    }

    // A server that stops answering mid-session (its process stopped, the socket open): the
    // board marks itself stale within 15 s and recovers once the server answers again. On the
    // TDS server the statement timeout that the connection gives FreeTDS bounds the wait. Only
    // the process of the board's session stops: the server still lets a fresh connection in and
    // answers it, so the words are those of a statement past its time limit, not of a lost
    // connection (a server gone as a whole is in tst_faults).
    void silentServerMarksStale_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("mssql: silent server") << QStringLiteral("mssql");
    }
    void silentServerMarksStale() { checkSilentServer(); }

    // The same on PostgreSQL, whose ODBC driver bounds no statement: it needs the board's own
    // deadline on its statements.
    void silentServerMarksStaleOnPostgreSQL_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("pg: silent server") << QStringLiteral("pg");
    }
    void silentServerMarksStaleOnPostgreSQL() { checkSilentServer(); }

    void refreshTimer_data() { TestDatabase::addBackendRows("timer"); }
    void refreshTimer()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(addPeople(db,
            { { "001", "张三", "办公室", "r" }, { "002", "李四", "财务处", "r" },
                { "003", "王五", "财务处", "r" } }));
        TForm1 form;
        QVERIFY(openMeeting(form, 17));
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：0"));
        QCOMPARE(child<ShadedLabel>(form, "LB_SJ")->text(), QStringLiteral("时间："));

        // Only what changes is frozen: the window itself keeps painting during a tally.
        bool windowFrozen = false;
        int tallies = 0;
        connect(&form.session().state().ads_result3, &RowSet::resetDone, &form, [&] {
            ++tallies;
            windowFrozen = windowFrozen || !form.updatesEnabled();
        });
        QVERIFY(db.addSwipe("001", at(9, 0), 3));
        // The counter started at 0 when the board was shown: the first periodic tally is the 11th
        // tick.
        for (int tick = 1; tick <= 10; ++tick)
            form.Timer1Timer();
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：0"));
        const QDateTime before = QDateTime::currentDateTime();
        form.Timer1Timer();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(settle(form));
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：1"));
        QCOMPARE(tallies, 1);
        QVERIFY(child<ShadedLabel>(form, "LB_SJ")->text() == DateTimeText::format(before)
            || child<ShadedLabel>(form, "LB_SJ")->text() == DateTimeText::format(after));
        QVERIFY(form.updatesEnabled());

        QVERIFY(db.addSwipe("002", at(9, 1), 3));
        for (int tick = 12; tick <= 20; ++tick)
            form.Timer1Timer();
        QVERIFY(form.idle());
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：1"));
        form.Timer1Timer(); // tick 21: every tenth tick from here on
        QVERIFY(settle(form));
        QCOMPARE(child<ShadedLabel>(form, "LB_SDRS")->text(), QStringLiteral("实到人数：2"));
        QCOMPARE(tallies, 2);
        QVERIFY(!windowFrozen);

        // A new selection does not restart the count.
        child<QComboBox>(form, "CBName")->setEditText(QStringLiteral("17;"));
        QVERIFY(settle(form));
        QCOMPARE(form.session().state().RefreshTicks, 1);
    }

    void formatAbsentLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QByteArray>("field");
        const QByteArray dept = Gbk::encode(QStringLiteral("财务处"));
        auto pad = [](QByteArray b) { return b + QByteArray(100 - b.size(), ' '); };
        const QString fifty = QString(50, QChar(0x90E8)); // 部 × 50 = 100 bytes
        QTest::newRow("two characters")
            << "李四"
            << "财务处" << pad(Gbk::encode("李四") + QByteArray(6, ' ') + dept);
        QTest::newRow("three characters")
            << "王小五"
            << "财务处" << pad(Gbk::encode("王小五") + QByteArray(2, ' ') + dept);
        QTest::newRow("one character") << "一"
                                       << "财务处" << pad(Gbk::encode("一"));
        QTest::newRow("four characters") << "欧阳明月"
                                         << "财务处" << pad(Gbk::encode("欧阳明月"));
        QTest::newRow("empty name") << ""
                                    << "财务处" << pad(QByteArray());
        QTest::newRow("four ascii bytes") << "Lisi"
                                          << "Dept" << pad("Lisi      Dept");
        QTest::newRow("department fills the field")
            << "李四" << fifty
            << Gbk::encode("李四") + QByteArray(6, ' ') + Gbk::encode(fifty.left(45));
        QTest::newRow("department cut on a character")
            << "李四"
            << "A" + fifty
            << Gbk::encode("李四") + QByteArray(6, ' ') + "A" + Gbk::encode(fifty.left(44)) + " ";
        QTest::newRow("name longer than the field")
            << QString(60, QChar(0x738B)) << "财务处" << Gbk::encode(QString(50, QChar(0x738B)));
        QTest::newRow("odd byte at the end") << "a" + QString(50, QChar(0x738B)) << ""
                                             << pad("a" + Gbk::encode(QString(49, QChar(0x738B))));
    }
    void formatAbsentLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, department);
        QFETCH(QByteArray, field);
        QCOMPARE(field.size(), 100);
        const QByteArray line = Gbk::encode(FormatAbsentLine(name, department, 8));
        QCOMPARE(line.size(), 102);
        QCOMPARE(line, QByteArray("  ") + field);
    }

    void deviceValues_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("plain") << "3,5" << QVariantList { 3LL, 5LL };
        QTest::newRow("blanks") << " 3 , 5 ,7" << QVariantList { 3LL, 5LL, 7LL };
        QTest::newRow("not numbers left out") << "3,x,,5" << QVariantList { 3LL, 5LL };
        QTest::newRow("none") << "abc" << QVariantList {};
    }
    void deviceValues()
    {
        QFETCH(QString, list);
        QFETCH(QVariantList, values);
        QCOMPARE(AttendanceTally::deviceValues(list), values);
        // Either shape asks for each address and the window's two ends once.
        for (const auto shape :
            { AttendanceTally::Shape::Grouped, AttendanceTally::Shape::PerEmployee }) {
            QCOMPARE(
                AttendanceTally::signInQuery(int(values.size()), shape).count(QLatin1Char('?')),
                values.size() + 2);
        }
    }

private:
    void checkSilentServer()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addMeeting(db));
        QVERIFY(
            addPeople(db, { { "001", "张三", "办公室", "r" }, { "002", "李四", "财务处", "r" } }));
        QVERIFY(db.addSwipe("001", at(9, 0), 3));
        TForm1 form;
        QVERIFY(openMeeting(form, 17));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));
        const qint64 session = boardSession(db, form);
        QVERIFY(session > 0);

        QElapsedTimer silent;
        silent.start();
        // Continued after 25 s at the latest, so a board that waits for it fails here.
        PausedProcess paused(session, 25000);
        if (!paused.isPaused())
            QSKIP("this system cannot stop a server process");
        form.Button1Click();
        QTRY_VERIFY_WITH_TIMEOUT(
            labelText(form, "Label4").startsWith(QStringLiteral("数据库应答超时")), 15000);
        QVERIFY2(silent.elapsed() <= 15000, qPrintable(QString::number(silent.elapsed())));
        QVERIFY(settle(form)); // the fresh connection answered: the words stay
        QCOMPARE(labelText(form, "Label4"), staleMarker(form, QStringLiteral("数据库应答超时")));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));

        paused.resume();
        QVERIFY(db.addSwipe("002", at(9, 30), 5));
        form.Button1Click();
        QTRY_COMPARE_WITH_TIMEOUT(labelText(form, "Label4"), signInWords(form), 15000);
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：2"));
        QVERIFY(MessageBox::history().isEmpty());
    }
};

QTEST_MAIN(TestAttendanceTally)
#include "tst_attendancetally.moc"
