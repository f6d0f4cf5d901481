// Texts that fill their columns exactly come back whole: in every row set, on the board, in the
// person lists and in the export, on SQLite, PostgreSQL and the SQL Server-protocol (TDS) server,
// in varchar, char and (where the engine has it) nvarchar columns.
#include "board/PersonListWiring.h"
#include "board/Unit1.h"
#include "data/Gbk.h"
#include "data/RowSet.h"
#include "logic/export/WorkbookExport.h"
#include "logic/people/FormatAbsentLine.h"
#include "logic/people/PersonName.h"
#include "logic/tally/AttendanceTally.h"
#include "person_list/RowSetGrid.h"
#include "person_list/Unit2.h"
#include "tests/person_list/ExportReading.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/StationWindows.h"
#include "tests/support/TestDatabase.h"
#include "tests/workbook/ReferenceReaders.h"
#include "widgets/ColumnListBox.h"
#include "widgets/MessageBox.h"
#include "widgets/ShadedLabel.h"
#include "widgets/StyledButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace BoardDriver;

using namespace ExportReading;

namespace {

using Backend = TestDatabase::Backend;

// How the fixture's text columns are declared.
enum class TextType { Varchar, Char, Nvarchar };

struct Person
{
    QString gh;
    QString name; // null: registered without an employee row
    QString department;
    char role; // 'r' registered, 'a' registered and away, 's' registered and swiped in time
};

const QDate Day = QDate::currentDate();

// Names of 2 to 10 characters, a department of 100 characters and one of 99 and a letter, the
// rare 镕, 喆 and 堃, and an attendee without an employee row.
const QList<Person> People = {
    { "1001", "李四", QString(100, QChar(0x7532)), 'r' }, // 甲 × 100
    { "1002", "王小五", QString(99, QChar(0x4E59)) + QLatin1Char('a'), 'r' }, // 乙 × 99 + a
    { "1003", "欧阳明月", "办公室", 's' },
    { "1004", "司马长风行", "财务处", 'r' },
    { "1005", "爱新觉罗启星", "后勤处", 'a' },
    { "1006", "买买提明艾力木", "人事处", 'r' },
    { "1007", "诸葛孔明卧龙先生", "教务处", 'r' },
    { "1008", "甲乙丙丁戊己庚辛壬", "理学院", 'r' },
    { "1011", "一二三四五六七八九十", "文学院", 'r' },
    { "1009", "王喆", "镕喆堃研究室", 's' },
    { "1010", "李堃", "镕喆堃研究室", 'r' },
    { "1012", "陈镕", "镕喆堃研究室", 'a' },
    { "1013", QString(), QString(), 'r' },
};

struct Meeting
{
    int hybh;
    QString name;
    QString start;
    QString end;
    QString lead;
    QString place;
    QString devices;
};

// Meeting 17 runs from 09:00 (window from 08:30) at readers 3 and 5; meeting 18 starts at a
// time written in full-width digits, which the board refuses with the text in its message.
const QList<Meeting> Meetings = {
    { 17, "镕喆堃表彰暨二〇二四年度总结大会全体职工参加", "09:00", "11:00", "00:30", "镕喆堃礼堂",
        "3,5" },
    { 18, "全角时间的会议", "０９：００", "11:00", "00:30", "大礼堂", "3" },
};

// The size a column must be declared with to hold the text exactly, in the engine's measure:
// GBK bytes for the TDS server's varchar and char (its code page; its datalength() counts UTF-8
// bytes instead, so the fixture counts them itself), UTF-16 code units for its nvarchar,
// characters on PostgreSQL and SQLite.
int measure(const QString& text, Backend backend, TextType type)
{
    if (backend == Backend::Mssql)
        return type == TextType::Nvarchar ? int(text.size()) : Gbk::byteLength(text);
    return int(text.toUcs4().size());
}

template <typename T, typename F>
int fit(const QList<T>& rows, F value, Backend backend, TextType type)
{
    int size = 1;
    for (const T& row : rows)
        size = std::max(size, measure(value(row), backend, type));
    return size;
}

QString declared(TextType type, int size)
{
    switch (type) {
    case TextType::Char:
        return QStringLiteral("char(%1)").arg(size);
    case TextType::Nvarchar:
        return QStringLiteral("nvarchar(%1)").arg(size);
    case TextType::Varchar:
        break;
    }
    return QStringLiteral("varchar(%1)").arg(size);
}

// The five tables the station reads, again with every text column as wide as its longest value.
QStringList exactTables(Backend backend, TextType type, const QList<Person>& staff)
{
    const QString number
        = backend == Backend::Mssql ? QStringLiteral("numeric(10, 0)") : QStringLiteral("integer");
    const QString integer
        = backend == Backend::Mssql ? QStringLiteral("int") : QStringLiteral("integer");
    const QString dateTime
        = backend == Backend::PostgreSQL ? QStringLiteral("timestamp") : QStringLiteral("datetime");
    auto text
        = [&](auto rows, auto value) { return declared(type, fit(rows, value, backend, type)); };
    const QString gh = text(staff, [](const Person& p) { return p.gh; });
    QList<Person> employees;
    for (const Person& p : staff) {
        if (!p.name.isNull())
            employees << p;
    }
    return {
        QStringLiteral("create table T_KQ_HYDJ (HYBH %1 primary key, HYMC %2, RQ %3, KSSJ %4, "
                       "JSSJ %5, FSJ %6, HYDD %7, SBDZ %8, HYSBH %9)")
            .arg(integer, text(Meetings, [](const Meeting& m) { return m.name; }), dateTime,
                text(Meetings, [](const Meeting& m) { return m.start; }),
                text(Meetings, [](const Meeting& m) { return m.end; }),
                text(Meetings, [](const Meeting& m) { return m.lead; }),
                text(Meetings, [](const Meeting& m) { return m.place; }),
                text(Meetings, [](const Meeting& m) { return m.devices; }), number),
        QStringLiteral("create table T_KQ_HYSSB (HYSBH %1, SBDZ %1)").arg(number),
        QStringLiteral("create table T_KQ_YHRYDJ (HYBH %1, RYGH %2, SFGC %3)")
            .arg(integer, gh, number),
        QStringLiteral("create table T_GLZX_YGWH (GH %1, XM %2, BMMC %3)")
            .arg(text(employees, [](const Person& p) { return p.gh; }),
                text(employees, [](const Person& p) { return p.name; }),
                text(employees, [](const Person& p) { return p.department; })),
        QStringLiteral("create table T_KQ_SJCJ (GH %1, SKSJ %2, SBDZ %3)")
            .arg(gh, dateTime, number),
    };
}

bool fillDatabase(TestDatabase& db, TextType type, const QList<Person>& staff = People)
{
    for (const char* table :
        { "T_KQ_HYDJ", "T_KQ_HYSSB", "T_KQ_YHRYDJ", "T_GLZX_YGWH", "T_KQ_SJCJ" }) {
        if (!db.exec(QStringLiteral("drop table ") + QLatin1String(table)))
            return false;
    }
    for (const QString& sql : exactTables(db.backend(), type, staff)) {
        if (!db.exec(sql))
            return false;
    }
    for (const Meeting& m : Meetings) {
        if (!db.addMeeting(m.hybh, m.name, Day, m.start, m.end, m.lead, m.place, m.devices, 2))
            return false;
    }
    if (!db.addDevice(2, 3) || !db.addDevice(2, 5))
        return false;
    for (const Person& p : staff) {
        if (!p.name.isNull() && !db.addEmployee(p.gh, p.name, p.department))
            return false;
        if (!db.addAttendee(17, p.gh, p.role == 'a'))
            return false;
        if (p.role == 's' && !db.addSwipe(p.gh, QDateTime(Day, QTime(8, 40)), 5))
            return false;
    }
    return true;
}

// The people of a group as {GH, Name, BMMC}, in the order of their numbers; an attendee without
// an employee row has an empty name and department.
Rows group(const QString& roles, const QList<Person>& staff = People)
{
    Rows rows;
    for (const Person& p : staff) {
        if (roles.contains(QLatin1Char(p.role)))
            rows << QStringList { p.gh, p.name, p.department };
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A row set's people as {GH, Name, BMMC}, in the order of their numbers.
Rows people(const RowSet& set)
{
    Rows rows;
    const int gh = set.fieldIndex(QStringLiteral("GH"));
    const int name = set.fieldIndex(QStringLiteral("Name"));
    const int department = set.fieldIndex(QStringLiteral("BMMC"));
    for (int r = 0; r < set.recordCount(); ++r)
        rows << QStringList { set.text(r, gh), set.text(r, name), set.text(r, department) };
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The person list's grid as {GH, Name, BMMC}, in the order of the numbers.
// The person columns of a list's rows: the arrived list's time columns after them are
// tst_arrivedlist's.
constexpr int PersonColumns = 3;

Rows gridRows(const TForm2& list)
{
    Rows rows;
    const QAbstractItemModel* model = list.DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < std::min(PersonColumns, model->columnCount()); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

QStringList absentLines(const Rows& absent)
{
    QStringList lines;
    for (const QStringList& p : absent)
        lines << FormatAbsentLine(PersonName::shown(p[1], p[0]), p[2], 8);
    return lines;
}

// The board and its person list window, joined as the program joins them.
// Exports the list shown and reads the file back: its rows, or an empty list with *error.
Rows exportedRows(TForm2& list, QString* error)
{
    const QString file = WorkbookExport::targetFile(
        QCoreApplication::applicationDirPath() + QLatin1Char('/'), list.windowTitle());
    QFile::remove(file);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(list.Button1, Qt::LeftButton);
    const QJsonObject report = readWorkbook(file, error);
    QFile::remove(file);
    return joinedRows(report);
}

// What an export of the people must hold: their texts, grouped as the export groups them.
Rows exportOf(const Rows& people, const QString& caption)
{
    RowSet expected;
    fillPeople(expected, people);
    expected.sort(QStringLiteral("BMMC;GH"));
    expected.first();
    return WorkbookExport::sheetRows(expected, gridColumns(), caption);
}

} // namespace

class TestExactFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }

    void wholeTexts_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("type");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow((tag + ": varchar").constData())
                << QString::fromLatin1(tag) << int(TextType::Varchar);
            QTest::newRow((tag + ": char").constData())
                << QString::fromLatin1(tag) << int(TextType::Char);
        }
        // PostgreSQL has no nvarchar; SQLite only names types.
        QTest::newRow("mssql: nvarchar") << QStringLiteral("mssql") << int(TextType::Nvarchar);
    }
    void wholeTexts()
    {
        QFETCH(int, type);
        STATION_SETUP_DB(db);
        QVERIFY(fillDatabase(db, TextType(type)));
        if (db.backend() == Backend::Mssql && TextType(type) == TextType::Varchar) {
            // The server holds the GBK bytes, exactly as many as the column is wide.
            QCOMPARE(db.scalar(QStringLiteral("select convert(varbinary(40), XM) from T_GLZX_YGWH "
                                              "where GH = ?"),
                           { QStringLiteral("1011") })
                         .toByteArray(),
                Gbk::encode(QStringLiteral("一二三四五六七八九十")));
        }

        Station s;
        s.board.FormShow();
        QVERIFY(settle(s.board));
        QVERIFY(selectMeeting(s.board, 17));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        child<QTimer>(s.board, "Timer1")->stop();
        const BoardState& state = s.board.session().state();

        // The catalogue: every text column of every meeting, and the selector's items.
        const RowSet& catalogue = state.cds_hy;
        QCOMPARE(catalogue.recordCount(), Meetings.size());
        for (int r = 0; r < catalogue.recordCount(); ++r) {
            const int hybh
                = catalogue.text(r, catalogue.fieldIndex(QStringLiteral("HYBH"))).toInt();
            const auto m = std::find_if(Meetings.begin(), Meetings.end(),
                [hybh](const Meeting& x) { return x.hybh == hybh; });
            QVERIFY(m != Meetings.end());
            auto cell = [&](const char* field) {
                return catalogue.text(r, catalogue.fieldIndex(QLatin1String(field)));
            };
            QCOMPARE(cell("HYMC"), m->name);
            QCOMPARE(cell("KSSJ"), m->start);
            QCOMPARE(cell("JSSJ"), m->end);
            QCOMPARE(cell("FSJ"), m->lead);
            QCOMPARE(cell("HYDD"), m->place);
            QCOMPARE(cell("SBDZ"), m->devices);
            const QComboBox* selector = child<QComboBox>(s.board, "CBName");
            QVERIFY2(selector->findText(
                         QStringLiteral("%1; %2; ").arg(hybh).arg(m->name), Qt::MatchStartsWith)
                    >= 0,
                qPrintable(m->name));
        }

        // The header of meeting 17: the name over two lines at its 40th byte.
        const Meeting& meeting = Meetings.first();
        QCOMPARE(child<ShadedLabel>(s.board, "LB_HYMC")->text(), Gbk::leftBytes(meeting.name, 40));
        QCOMPARE(child<ShadedLabel>(s.board, "LB_HYMC2")->text(), Gbk::midBytes(meeting.name, 40));
        QCOMPARE(child<ShadedLabel>(s.board, "LB_HYDD")->text(),
            QStringLiteral("会议地点：") + meeting.place);
        QCOMPARE(child<ShadedLabel>(s.board, "LB_HYSJ")->text(),
            QStringLiteral("开始时间：") + meeting.start);

        // The row sets.
        QCOMPARE(people(state.ads_source), group(QStringLiteral("ras")));
        QCOMPARE(people(state.ads_result4), group(QStringLiteral("a")));
        QCOMPARE(people(state.ads_result2), group(QStringLiteral("s")));
        const Rows absent = group(QStringLiteral("r"));
        QCOMPARE(people(state.ads_result3), absent);

        // The board's lines.
        QCOMPARE(
            sorted(child<ColumnListBox>(s.board, "LB_WD")->lines()), sorted(absentLines(absent)));
        QStringList leaveLines;
        for (const QStringList& p : group(QStringLiteral("a")))
            leaveLines << p[1] + QLatin1Char('/') + p[2];
        QCOMPARE(sorted(child<ColumnListBox>(s.board, "LB_GC")->lines()), sorted(leaveLines));
        QCOMPARE(child<ShadedLabel>(s.board, "LB_WDRS")->text(),
            QStringLiteral("还未签到：%1").arg(absent.size()));

        // The four person lists, each also exported and read back.
        struct List
        {
            void (TForm1::*click)();
            QString roles;
        };
        const List lists[] = { { &TForm1::LB_YDRSClick, QStringLiteral("ras") },
            { &TForm1::LB_SDRSClick, QStringLiteral("s") },
            { &TForm1::LB_WDRSClick, QStringLiteral("r") },
            { &TForm1::LB_GCRSClick, QStringLiteral("a") } };
        QList<std::pair<QString, Rows>> exported;
        for (const List& list : lists) {
            (s.board.*list.click)();
            QVERIFY(s.list.isVisible());
            QCOMPARE(gridRows(s.list), group(list.roles));

            const QString file = WorkbookExport::targetFile(
                QCoreApplication::applicationDirPath() + QLatin1Char('/'), s.list.windowTitle());
            QFile::remove(file);
            MessageBox::clearHistory();
            MessageBox::setNextAnswer(QMessageBox::Ok);
            QTest::mouseClick(s.list.Button1, Qt::LeftButton);
            QCOMPARE(MessageBox::history().size(), 1);
            QCOMPARE(MessageBox::history().at(0).icon, QMessageBox::Information);

            exported.append({ file, exportOf(group(list.roles), s.list.windowTitle()) });
            s.list.hide();
        }

        // The refusal of meeting 18 quotes its start time as stored.
        MessageBox::clearHistory();
        s.board.AALabel5Click();
        QVERIFY(selectMeeting(s.board, 18));
        QCOMPARE(criticalTexts().size(), 1);
        QVERIFY2(criticalTexts().first().contains(QStringLiteral("“０９：００”")),
            qPrintable(criticalTexts().first()));

        // The workbooks, read back (on Windows without the readers the case ends here).
        auto removeAll = [&exported] {
            for (const auto& e : exported)
                QFile::remove(e.first);
        };
        const QString why = ReferenceReaders::skipReasonOnWindows(false);
        if (!why.isEmpty()) {
            removeAll();
            QSKIP(qPrintable(why));
        }
        for (const auto& [file, rows] : exported) {
            QString error;
            const QJsonObject report = readWorkbook(file, &error);
            QVERIFY2(!report.isEmpty(), qPrintable(error));
            Rows read = joinedRows(report);
            for (QStringList& cells : read) {
                cells = cells.mid(0, PersonColumns);
                while (!cells.isEmpty() && cells.constLast().isEmpty())
                    cells.removeLast();
            }
            if (lines(read) != lines(rows))
                removeAll();
            QCOMPARE(lines(read), lines(rows));
        }
        removeAll();
    }

    // Line breaks, tabs and control characters in names and departments: the board shows each
    // run as one space, the person lists and the export keep the text as stored.
    void controlCharactersOnlyOnTheBoard_data() { TestDatabase::addBackendRows("controls"); }
    void controlCharactersOnlyOnTheBoard()
    {
        const QList<Person> staff = {
            { "2001", "李\t四", "财务\r\n处", 'r' },
            { "2002", "王\n小五", "后勤处\n", 'r' },
            { "2003", "赵六", "人\x01事\t\t处", 'r' },
            { "2004", "陈\r\n镕", "镕喆堃\n研究室", 'a' },
            { "2005", "张三", "办公室", 's' },
        };
        STATION_SETUP_DB(db);
        QVERIFY(fillDatabase(db, TextType::Varchar, staff));
        Station s;
        s.board.FormShow();
        QVERIFY(settle(s.board));
        QVERIFY(selectMeeting(s.board, 17));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        child<QTimer>(s.board, "Timer1")->stop();

        // The sets keep the texts as stored.
        QCOMPARE(people(s.board.session().state().ads_source), group(QStringLiteral("ras"), staff));
        // "李 四" is five bytes: no department; "王 小五" seven: none either.
        const QStringList board = sorted(child<ColumnListBox>(s.board, "LB_WD")->lines());
        QCOMPARE(board,
            sorted({ QStringLiteral("  李 四") + QString(95, QLatin1Char(' ')),
                QStringLiteral("  王 小五") + QString(93, QLatin1Char(' ')),
                QStringLiteral("  赵六      人 事 处") + QString(82, QLatin1Char(' ')) }));
        QCOMPARE(child<ColumnListBox>(s.board, "LB_GC")->lines(),
            QStringList { QStringLiteral("陈 镕/镕喆堃 研究室") });

        s.board.LB_WDRSClick();
        QCOMPARE(gridRows(s.list), group(QStringLiteral("r"), staff));
        const Rows expected = exportOf(group(QStringLiteral("r"), staff), s.list.windowTitle());
        SKIP_ON_WINDOWS_WITHOUT_READERS(false);
        QString error;
        const Rows rows = exportedRows(s.list, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(lines(rows), lines(expected));
        QVERIFY(lines(rows).join(QLatin1Char('\n')).contains(QStringLiteral("\t财务\r\n处")));
    }
};

QTEST_MAIN(TestExactFit)
#include "tst_exactfit.moc"
