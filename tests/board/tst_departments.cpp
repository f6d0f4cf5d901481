// Tests of the department figures on the board and in the expected list, on SQLite, PostgreSQL
// and the SQL Server-protocol (TDS) server: counts per department, lowest share first,
// "（无部门）", the absentee list's pages of them, and the 各部门 window.
#include "board/PersonListWiring.h"
#include "board/Unit1.h"
#include "data/Gbk.h"
#include "logic/layout/BoardLayout.h"
#include "logic/tally/DepartmentTally.h"
#include "person_list/DepartmentDialog.h"
#include "person_list/Unit2.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/ListPages.h"
#include "tests/support/TestDatabase.h"
#include "widgets/ColumnListBox.h"
#include "widgets/MessageBox.h"
#include "widgets/StyledButton.h"

#include <QTableWidget>
#include <QTest>

#include <algorithm>

using namespace BoardDriver;
using ListPages::absenteePages;

namespace {

using Backend = TestDatabase::Backend;

const QDate Day = QDate::currentDate();

struct Person
{
    QString gh;
    QString name; // null: registered without an employee row
    QString department; // null: the employee row has no department
    // 'r' registered, 'a' registered and away, 's' registered and swiped in time, '-' an
    // employee not registered
    char role;
};

// Six departments and none: a long name, the rare 镕, 喆 and 堃, an empty department, an
// employee row without one and an attendee without an employee row. The away person of 文学院
// is one of its expected people, as for the board's arrival rate.
const QList<Person> School = {
    { "1001", "李四", "文学院", 's' },
    { "1002", "王小五", "文学院", 's' },
    { "1003", "欧阳明月", "文学院", 'a' },
    { "1004", "张三", "文学院", 'r' },
    { "1005", "赵六", "文学院", 'r' },
    { "2001", "钱七", "理学院", 's' },
    { "2002", "孙八", "理学院", 's' },
    { "2003", "周九", "理学院", 's' },
    { "3001", "吴十", "办公室", 'r' },
    { "3002", "郑一", "办公室", 'r' },
    { "4001", "冯二", "继续教育与国际交流合作学院", 's' },
    { "4002", "陈三", "继续教育与国际交流合作学院", 'r' },
    { "4003", "褚四", "继续教育与国际交流合作学院", 'r' },
    { "4004", "卫五", "继续教育与国际交流合作学院", 'a' },
    { "5001", "王喆", "镕喆堃研究室", 's' },
    { "6001", "蒋六", "", 's' },
    { "6002", "沈七", QString(), 'r' },
    { "6003", QString(), QString(), 'r' },
};

// School's figures, lowest share first; equal shares by name (理 before 镕).
const QStringList SchoolLines = {
    "办公室\t0/2\t0%",
    "继续教育与国际交流合作学院\t1/4\t25%",
    "（无部门）\t1/3\t33%",
    "文学院\t2/5\t40%",
    "理学院\t3/3\t100%",
    "镕喆堃研究室\t1/1\t100%",
};

// The size a column must be declared with to hold the text exactly: GBK bytes on the TDS
// server, characters on PostgreSQL and SQLite.
int measure(const QString& text, Backend backend)
{
    return backend == Backend::Mssql ? Gbk::byteLength(text) : int(text.toUcs4().size());
}

// The employee register again, its texts as wide as their longest value, the department in a
// char column (which the servers pad with blanks), then the people of meeting 17 (09:00 to
// 11:00, lead 00:30, readers 3 and 5), the swipers' swipes at 08:40.
bool fill(TestDatabase& db, const QList<Person>& people)
{
    int gh = 1;
    int name = 1;
    int department = 1;
    for (const Person& p : people) {
        gh = std::max(gh, measure(p.gh, db.backend()));
        name = std::max(name, measure(p.name, db.backend()));
        department = std::max(department, measure(p.department, db.backend()));
    }
    if (!db.exec(QStringLiteral("drop table T_GLZX_YGWH"))
        || !db.exec(QStringLiteral("create table T_GLZX_YGWH (GH varchar(%1), XM varchar(%2), "
                                   "BMMC char(%3))")
                        .arg(gh)
                        .arg(name)
                        .arg(department)))
        return false;
    if (!db.addMeeting(17, QStringLiteral("年度总结大会"), Day, QStringLiteral("09:00"),
            QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("大礼堂"), QString(),
            2)
        || !db.addDevice(2, 3) || !db.addDevice(2, 5))
        return false;
    for (const Person& p : people) {
        if (!p.name.isNull()) {
            const bool written = p.department.isNull()
                ? db.exec(
                    QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC) values (?, ?, null)"),
                    { p.gh, p.name })
                : db.addEmployee(p.gh, p.name, p.department);
            if (!written)
                return false;
        }
        if (p.role != '-' && !db.addAttendee(17, p.gh, p.role == 'a'))
            return false;
        if (p.role == 's' && !db.addSwipe(p.gh, QDateTime(Day, QTime(8, 40)), 5))
            return false;
    }
    return true;
}

// n departments "第n教研室" of three people each, one of whom swiped in the first n % 3.
QList<Person> manyDepartments(int n)
{
    QList<Person> people;
    for (int d = 0; d < n; ++d) {
        const QString department = QStringLiteral("第%1教研室").arg(d + 1);
        for (int i = 0; i < 3; ++i) {
            people << Person { QString::number(10000 + d * 10 + i),
                QStringLiteral("教师%1").arg(d * 10 + i), department, i < d % 3 ? 's' : 'r' };
        }
    }
    return people;
}

// Every line shown on the extra pages, page by page, with the page cue of each.
QStringList extraPagesShown(ColumnListBox& list, QStringList* cues = nullptr)
{
    QStringList shown;
    for (int p = 0; p < list.pageCount(); ++p) {
        list.setPage(p);
        if (!list.onExtraPage())
            continue;
        shown += list.pageLines();
        if (cues)
            *cues << list.markText();
    }
    list.setPage(0);
    return shown;
}

} // namespace

class TestDepartments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }

    void figuresOnTheBoard_data() { TestDatabase::addBackendRows("figures"); }
    void figuresOnTheBoard();
    void manyDepartmentsOverPages_data() { TestDatabase::addBackendRows("many departments"); }
    void manyDepartmentsOverPages();
    void oneDepartmentHasNoPages_data() { TestDatabase::addBackendRows("one department"); }
    void oneDepartmentHasNoPages();
    void departmentsWindow_data() { TestDatabase::addBackendRows("departments window"); }
    void departmentsWindow();
};

void TestDepartments::figuresOnTheBoard()
{
    STATION_SETUP_DB(db);
    QVERIFY(fill(db, School));
    TForm1 board;
    board.resize(BoardLayout::DesignSize);
    board.show();
    QVERIFY2(openMeeting(board, 17), qPrintable(criticalTexts().join('\n')));
    auto* list = child<ColumnListBox>(board, "LB_WD");

    QCOMPARE(list->extraHeading(), QStringLiteral("各部门到会"));
    QCOMPARE(list->extraLines(), SchoolLines);
    // The figures add up to the board's counts: the away count among the expected.
    QCOMPARE(labelText(board, "LB_YDRS"), QStringLiteral("应到人数：18"));
    QCOMPARE(labelText(board, "LB_SDRS"), QStringLiteral("实到人数：8"));
    QCOMPARE(labelText(board, "LB_WDCount"), QStringLiteral("8位"));

    // The absentees' pages (a few, their type fitted to eight lines), then the departments'
    // under their heading; the cue counts both.
    QCOMPARE(list->lineCount(), 8);
    const int listPages = absenteePages(*list);
    QVERIFY2(listPages >= 1 && listPages <= 3, qPrintable(QString::number(listPages)));
    QVERIFY(list->pageCount() > listPages);
    QVERIFY(!list->onExtraPage());
    QCOMPARE(list->markText(), QStringLiteral("第 1/%1 页").arg(list->pageCount()));
    list->setPage(listPages);
    QVERIFY(list->onExtraPage());
    QCOMPARE(list->headingText(), QStringLiteral("各部门到会"));
    QCOMPARE(list->pageLines(), SchoolLines.mid(0, list->pageLines().size()));
    QCOMPARE(
        list->markText(), QStringLiteral("第 %1/%2 页").arg(listPages + 1).arg(list->pageCount()));
    QCOMPARE(extraPagesShown(*list), SchoolLines);
    // The left column still counts the absentees.
    QCOMPARE(labelText(board, "LB_WDCount"), QStringLiteral("8位"));
    QCOMPARE(labelText(board, "absentCaption"), QStringLiteral("还未签到："));

    // A swipe more: the next tally moves 办公室 up, keeping the page shown.
    list->setPage(list->pageCount() - 1);
    const int shown = list->page();
    QVERIFY(db.addSwipe(QStringLiteral("3001"), QDateTime(Day, QTime(9, 5)), 3));
    QVERIFY(runTally(board));
    QCOMPARE(list->page(), std::min(shown, list->pageCount() - 1));
    QVERIFY(list->onExtraPage());
    QCOMPARE(extraPagesShown(*list),
        QStringList(
            { "继续教育与国际交流合作学院\t1/4\t25%", "（无部门）\t1/3\t33%", "文学院\t2/5\t40%",
                "办公室\t1/2\t50%", "理学院\t3/3\t100%", "镕喆堃研究室\t1/1\t100%" }));
    QCOMPARE(labelText(board, "LB_WDCount"), QStringLiteral("7位"));
}

void TestDepartments::manyDepartmentsOverPages()
{
    STATION_SETUP_DB(db);
    const QList<Person> people = manyDepartments(150);
    QVERIFY(fill(db, people));
    TForm1 board;
    board.resize(BoardLayout::DesignSize);
    board.show();
    QVERIFY2(openMeeting(board, 17), qPrintable(criticalTexts().join('\n')));
    auto* list = child<ColumnListBox>(board, "LB_WD");

    const QStringList lines = list->extraLines();
    QCOMPARE(lines.size(), 150);
    // Lowest share first: the 50 departments nobody of came, then a third, then two thirds;
    // within each by name, character by character ("第100" before "第10教").
    QVERIFY2(lines.constFirst().endsWith(QStringLiteral("\t0/3\t0%")), qPrintable(lines.first()));
    QVERIFY(lines.at(49).endsWith(QStringLiteral("\t0/3\t0%")));
    QVERIFY(lines.at(50).endsWith(QStringLiteral("\t1/3\t33%")));
    QVERIFY(lines.constLast().endsWith(QStringLiteral("\t2/3\t67%")));
    QCOMPARE(lines.constFirst(), QStringLiteral("第100教研室\t0/3\t0%"));

    // 300 absentees and 150 departments, each over pages: every department shown once, each
    // page cued among all of them.
    QStringList cues;
    const QStringList shown = extraPagesShown(*list, &cues);
    QCOMPARE(shown, lines);
    const int pages = list->pageCount();
    const int listPages = absenteePages(*list);
    QVERIFY2(listPages >= 2 && pages - listPages >= 2,
        qPrintable(QStringLiteral("%1 of %2 pages the absentees'").arg(listPages).arg(pages)));
    QStringList expectedCues;
    for (int p = listPages; p < pages; ++p)
        expectedCues << QStringLiteral("第 %1/%2 页").arg(p + 1).arg(pages);
    QCOMPARE(cues, expectedCues);
    // The department lines keep the list's type: its font and line height.
    QCOMPARE(list->itemHeight(), 22);
    list->setPage(pages - 1);
    QCOMPARE(list->gridSize().height(), 22);
    QCOMPARE(list->headingText(), QStringLiteral("各部门到会"));
    QCOMPARE(labelText(board, "LB_WDCount"), QStringLiteral("300位"));

    // At 1920 x 1080 the lines are taller, and still every department is shown once.
    board.resize(1920, 1080);
    QVERIFY(list->itemHeight() > 22);
    QCOMPARE(extraPagesShown(*list), lines);
}

void TestDepartments::oneDepartmentHasNoPages()
{
    STATION_SETUP_DB(db);
    QList<Person> people;
    for (const Person& p : School) {
        if (p.department == QStringLiteral("文学院"))
            people << p;
    }
    people << Person { "7001", "韩梅", "外语学院", '-' };
    QVERIFY(fill(db, people));
    TForm1 board;
    board.resize(BoardLayout::DesignSize);
    board.show();
    QVERIFY2(openMeeting(board, 17), qPrintable(criticalTexts().join('\n')));
    auto* list = child<ColumnListBox>(board, "LB_WD");
    QVERIFY(list->extraLines().isEmpty());
    QCOMPARE(list->pageCount(), 1);
    QVERIFY(list->markText().isEmpty());
    QVERIFY(!list->isTurning());
    QCOMPARE(list->lineCount(), 2);

    // Someone of another department registers: the next selection pages both.
    QVERIFY(db.addAttendee(17, QStringLiteral("7001")));
    QVERIFY(selectMeeting(board, 17));
    QCOMPARE(list->extraLines(), QStringList({ "外语学院\t0/1\t0%", "文学院\t2/5\t40%" }));
    QCOMPARE(list->pageCount(), 2);
    QVERIFY(list->isTurning());
}

void TestDepartments::departmentsWindow()
{
    STATION_SETUP_DB(db);
    QVERIFY(fill(db, School));
    TForm1 board;
    TForm2 list { &board };
    PersonListWiring::attach(board, list);
    QVERIFY2(openMeeting(board, 17), qPrintable(criticalTexts().join('\n')));

    // The expected list offers 各部门.
    board.LB_YDRSClick();
    QCOMPARE(list.windowTitle(), QStringLiteral("会议签到数据-应到人数"));
    QVERIFY(list.BtnDepartments->isVisible());
    QCOMPARE(list.BtnDepartments->text(), QStringLiteral("各部门"));
    QVERIFY(!list.departmentDialog());
    QTest::mouseClick(list.BtnDepartments, Qt::LeftButton);
    DepartmentDialog* dialog = list.departmentDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QTableWidget* table = dialog->table();
    QCOMPARE(table->columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < table->columnCount(); ++c)
        headers << table->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, QStringList({ "部门", "实到", "应到", "到会率" }));
    auto rows = [&] {
        QList<QStringList> texts;
        for (int r = 0; r < table->rowCount(); ++r)
            texts << dialog->rowTexts(r);
        return texts;
    };
    const QList<QStringList> first = {
        { "办公室", "0", "2", "0%" },
        { "继续教育与国际交流合作学院", "1", "4", "25%" },
        { "（无部门）", "1", "3", "33%" },
        { "文学院", "2", "5", "40%" },
        { "理学院", "3", "3", "100%" },
        { "镕喆堃研究室", "1", "1", "100%" },
    };
    QCOMPARE(rows(), first);

    // The open window follows the tallies.
    QVERIFY(db.addSwipe(QStringLiteral("6003"), QDateTime(Day, QTime(10, 59)), 5));
    QVERIFY(db.addSwipe(QStringLiteral("3002"), QDateTime(Day, QTime(10, 59)), 5));
    QVERIFY(runTally(board));
    // 6003 has no employee row: the sign-in query finds no employee, so nobody more arrives
    // in （无部门）.
    const QList<QStringList> second = {
        { "继续教育与国际交流合作学院", "1", "4", "25%" },
        { "（无部门）", "1", "3", "33%" },
        { "文学院", "2", "5", "40%" },
        { "办公室", "1", "2", "50%" },
        { "理学院", "3", "3", "100%" },
        { "镕喆堃研究室", "1", "1", "100%" },
    };
    QCOMPARE(rows(), second);

    // The other lists do not offer it, and the window goes with the expected list.
    board.LB_WDRSClick();
    QVERIFY(!list.BtnDepartments->isVisible());
    QVERIFY(list.Button2->isVisible());
    QVERIFY(!dialog->isVisible());
    board.LB_SDRSClick();
    QVERIFY(!list.BtnDepartments->isVisible());
    board.LB_GCRSClick();
    QVERIFY(!list.BtnDepartments->isVisible());
    board.LB_YDRSClick();
    QVERIFY(list.BtnDepartments->isVisible());
    QVERIFY(!list.Button2->isVisible());
}

QTEST_MAIN(TestDepartments)
#include "tst_departments.moc"
