// Tests of the board's absentee pages, without a database: the whole list on one page when it
// fits there at one and a half times the design type, the names and the departments spread
// evenly over their pages, each page's columns as wide as its own widest line, and a long
// department cut on the board so that it cannot narrow the other columns.
#include "board/CentralArea.h"
#include "logic/layout/BoardLayout.h"
#include "logic/people/FormatAbsentLine.h"
#include "logic/tally/AttendanceTally.h"
#include "tests/support/FindChild.h"
#include "widgets/ColumnListBox.h"
#include "widgets/PageCue.h"

#include <QFontMetrics>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The demo's departments with their share of its 600 employees, in the order the absentee list
// has them (by department, then name).
const QList<std::pair<QString, int>> DemoDepartments = { { "办公室", 22 }, { "教务处", 28 },
    { "学生处", 26 }, { "财务处", 20 }, { "人事处", 18 }, { "后勤保障处", 42 }, { "图书馆", 30 },
    { "信息技术中心", 26 }, { "文学院", 88 }, { "理学院", 104 }, { "经济管理学院", 86 },
    { "外国语学院", 64 }, { "继续教育与国际交流合作学院", 46 } };
const QStringList Surnames = { "王", "李", "张", "刘", "陈", "杨", "赵", "黄" };
const QStringList Given = { "伟", "芳", "秀英", "敏", "建国", "丽", "俊杰", "娜", "晓明" };

QString name(int i)
{
    return Surnames.at(i % Surnames.size()) + Given.at(i / Surnames.size() % Given.size());
}

// n absentees over the demo's departments in their shares, as the tally writes their lines; with
// a department given, all of that one.
QStringList demoLike(int n, const QString& department = QString())
{
    QStringList lines;
    int done = 0;
    int employees = 0;
    for (const auto& [name, count] : DemoDepartments) {
        employees += count;
        // Up to this department's end, in proportion.
        const int end = int(std::lround(double(n) * employees / 600));
        for (; done < end; ++done) {
            lines << FormatAbsentLine(::name(done), department.isEmpty() ? name : department,
                AttendanceTally::AbsentLineGap);
        }
    }
    return lines;
}

QList<DepartmentTally::Department> departments(int n)
{
    QList<DepartmentTally::Department> list;
    for (int d = 0; d < n; ++d)
        list << DepartmentTally::Department { QStringLiteral("第%1教研室").arg(d + 1), 1, 3 };
    return list;
}

// A central area as the board places it at a size, showing the lines (with departments pages
// for more than one department).
struct Board
{
    explicit Board(const QSize& size)
        : layout(size)
    {
        area.resize(layout.rect(BoardLayout::Element::CentralArea).size());
        area.place(layout);
        area.show();
    }
    void show(const QStringList& lines, int departmentCount = 1)
    {
        BoardSession::Tally tally;
        tally.absentLines = lines;
        tally.counts.absent = int(lines.size());
        tally.departments = departments(departmentCount);
        area.showTally(tally);
    }
    ColumnListBox* list() { return child<ColumnListBox>(area, "LB_WD"); }

    BoardLayout layout;
    CentralArea area;
};

// One page of the list as shown.
struct Shown
{
    bool extra = false;
    QStringList lines;
    int columns = 0;
    int rows = 0;
    int pitch = 0;
    QList<int> columnLines;
};

QList<Shown> pages(ColumnListBox& list)
{
    QList<Shown> all;
    for (int p = 0; p < list.pageCount(); ++p) {
        list.setPage(p);
        all << Shown { list.onExtraPage(), list.pageLines(), list.columnsPerPage(),
            list.rowsPerColumn(), list.gridSize().width(), list.columnLines() };
    }
    list.setPage(0);
    return all;
}

int advance(const QFontMetrics& metrics, QString line)
{
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return metrics.horizontalAdvance(line);
}

QByteArray sizeTag(const QSize& size)
{
    return QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
}

} // namespace

class TestAbsenteePages : public QObject
{
    Q_OBJECT

private slots:
    void onePageWhenItFits_data();
    void onePageWhenItFits();
    void spreadEvenly_data();
    void spreadEvenly();
    void longDepartmentIsCut_data();
    void longDepartmentIsCut();
    void demoLikeTwoThousand();
    void leaveListByTheSameRule_data();
    void leaveListByTheSameRule();
};

void TestAbsenteePages::onePageWhenItFits_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("absent");
    // Type of at least one and a half times the design size holds them all on one page.
    QTest::newRow("20 at 1920x1080") << QSize(1920, 1080) << 20;
    QTest::newRow("7 at 1920x1080") << QSize(1920, 1080) << 7;
    QTest::newRow("22 at 1920x1080") << QSize(1920, 1080) << 22;
    QTest::newRow("20 at 1016x741") << QSize(1016, 741) << 20;
    QTest::newRow("20 at 3840x2160") << QSize(3840, 2160) << 20;
}

void TestAbsenteePages::onePageWhenItFits()
{
    QFETCH(QSize, size);
    QFETCH(int, absent);
    Board board(size);
    const QStringList lines = demoLike(absent);
    board.show(lines);
    ColumnListBox* list = board.list();
    QCOMPARE(list->pageCount(), 1);
    QVERIFY(list->markText().isEmpty());
    QCOMPARE(list->pageLines(), lines);
    const int design = board.layout.pixels(16);
    QVERIFY2(list->font().pixelSize() * 2 >= design * 3,
        qPrintable(QString::number(list->font().pixelSize())));
    QVERIFY(list->font().pixelSize() <= design * 2);
    // Every line whole in its column but where it passes a quarter of the width.
    for (const QString& line : lines) {
        if (advance(list->fontMetrics(), line) <= list->width() / 4)
            QVERIFY2(
                advance(list->fontMetrics(), line) <= list->gridSize().width(), qPrintable(line));
    }
}

void TestAbsenteePages::spreadEvenly_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("absent");
    QTest::addColumn<int>("departments");
    QTest::addColumn<QString>("department"); // of every absentee; empty: the demo's
    const QList<std::tuple<QSize, int, int, QString>> cases
        = { { QSize(1016, 741), 22, 1, "" }, { QSize(1016, 741), 22, 1, "文学院" },
              { QSize(1016, 741), 22, 40, "文学院" }, { QSize(800, 600), 200, 13, "" },
              { QSize(800, 600), 200, 13, "经济管理学院" }, { QSize(1016, 741), 301, 1, "" },
              { QSize(1016, 741), 301, 1, "理学院" }, { QSize(1366, 768), 200, 90, "" },
              { QSize(1920, 1080), 200, 13, "" }, { QSize(1920, 1080), 2000, 13, "" },
              { QSize(1920, 1080), 2000, 13, "外国语学院" }, { QSize(3840, 2160), 2000, 200, "" } };
    for (const auto& [size, absent, departmentCount, department] : cases) {
        const QByteArray tag = QByteArray::number(absent) + " at " + sizeTag(size) + ", "
            + QByteArray::number(departmentCount) + " departments"
            + (department.isEmpty() ? QByteArray(", the demo's") : ", all " + department.toUtf8());
        QTest::newRow(tag.constData()) << size << absent << departmentCount << department;
    }
}

// Pages follow the list's order, each line once; no column is wider than the widest line of its
// page plus the gap. With lines of one width the lines' pages hold counts that differ by at most
// one column's lines, and so do the departments pages; with the demo's departments, whose
// longest name makes its pages hold fewer, no page is left with fewer lines than a column less
// than the page before it holds, unless that page holds all it can.
void TestAbsenteePages::spreadEvenly()
{
    QFETCH(QSize, size);
    QFETCH(int, absent);
    QFETCH(int, departments);
    QFETCH(QString, department);
    Board board(size);
    const QStringList lines = demoLike(absent, department);
    board.show(lines, departments);
    ColumnListBox* list = board.list();
    const QList<Shown> shown = pages(*list);
    QStringList listLines;
    QStringList extraLines;
    QList<int> listCounts;
    QList<int> extraCounts;
    const QFontMetrics metrics = list->fontMetrics();
    const int gap = list->font().pixelSize() / 4;
    for (const Shown& page : shown) {
        (page.extra ? extraLines : listLines) += page.lines;
        (page.extra ? extraCounts : listCounts) << int(page.lines.size());
        QVERIFY(!page.lines.isEmpty());
        // Just the columns the page's lines need, each within the rows.
        QCOMPARE(page.columns, int(page.columnLines.size()));
        for (const int n : page.columnLines)
            QVERIFY(n >= 1 && n <= page.rows);
        // The columns and the gaps between them fit the width.
        QVERIFY(page.columns * page.pitch - gap <= list->viewport()->width());
        if (!page.extra) {
            int widest = 0;
            for (const QString& line : page.lines)
                widest = std::max(widest, advance(metrics, line));
            // The page's columns are its widest line wide (a department cut at a quarter of the
            // list's width is narrower).
            QVERIFY2(page.pitch <= widest + gap, qPrintable(QString::number(page.pitch)));
            QVERIFY2(page.pitch >= std::min(widest, list->width() / 4 - gap),
                qPrintable(QString::number(page.pitch)));
        }
    }
    QCOMPARE(listLines, lines);
    QCOMPARE(extraLines, list->extraLines());
    const int rows = shown.constFirst().rows;
    for (const bool extra : { false, true }) {
        const QList<int>& counts = extra ? extraCounts : listCounts;
        if (counts.isEmpty())
            continue;
        if (department.isEmpty() && !extra) {
            for (qsizetype i = 1; i < counts.size(); ++i) {
                const Shown& page = shown.at(i);
                const bool full = page.columns * page.rows == counts.at(i)
                    || (page.columns + 1) * page.pitch > list->viewport()->width();
                QVERIFY2(full || counts.at(i) >= counts.at(i - 1) - rows,
                    qPrintable(QStringLiteral("page %1: %2 lines after %3")
                                   .arg(i + 1)
                                   .arg(counts.at(i))
                                   .arg(counts.at(i - 1))));
            }
            continue;
        }
        const auto [least, most] = std::minmax_element(counts.cbegin(), counts.cend());
        QVERIFY2(*most - *least <= rows,
            qPrintable(
                QStringLiteral("%1 to %2 lines a page, %3 rows").arg(*least).arg(*most).arg(rows)));
    }
    qInfo("%d absentees at %s: %d px, %lld pages of names, %lld of departments", absent,
        sizeTag(size).constData(), list->font().pixelSize(), qlonglong(listCounts.size()),
        qlonglong(extraCounts.size()));
}

void TestAbsenteePages::longDepartmentIsCut_data()
{
    QTest::addColumn<int>("characters");
    QTest::newRow("30 characters") << 30;
    QTest::newRow("100 characters") << 100;
}

// One long department among 300 absentees: the columns keep their number, its line is cut on
// the board only (the list's lines, which the person lists and the export read, keep it).
void TestAbsenteePages::longDepartmentIsCut()
{
    QFETCH(int, characters);
    Board board(QSize(1920, 1080));
    QStringList lines = demoLike(300);
    const QString longDepartment = QString(characters, QChar(0x5B66));
    const QString longLine
        = FormatAbsentLine(QStringLiteral("王伟"), longDepartment, AttendanceTally::AbsentLineGap);
    lines.insert(150, longLine);
    board.show(lines);
    ColumnListBox* list = board.list();
    QCOMPARE(list->lines().at(150), longLine);
    bool seen = false;
    for (const Shown& page : pages(*list)) {
        QVERIFY2(page.columns >= 4, qPrintable(QString::number(page.columns)));
        if (!page.lines.contains(longLine))
            continue;
        seen = true;
        // Its column and gap at most a quarter of the list's width and a gap: four fit.
        const int gap = list->font().pixelSize() / 4;
        QVERIFY2(page.pitch * 4 - gap <= list->viewport()->width(),
            qPrintable(QString::number(page.pitch)));
        QVERIFY(advance(list->fontMetrics(), longLine) > page.pitch);
    }
    QVERIFY(seen);
    qInfo("a department of %d characters among 300 at 1920x1080: %d pages, %d px", characters,
        list->pageCount(), list->font().pixelSize());
}

// The demo's shape with 2,000 absentees at 1920 x 1080: the pages fitted to their own lines
// need a third fewer pages than 53, the count with one column width for all.
void TestAbsenteePages::demoLikeTwoThousand()
{
    Board board(QSize(1920, 1080));
    board.show(demoLike(2000));
    ColumnListBox* list = board.list();
    QCOMPARE(list->font().pixelSize(), board.layout.pixels(16));
    qInfo("2000 absentees at 1920x1080: %d pages", list->pageCount());

    QVERIFY2(list->pageCount() * 3 <= 53 * 2, qPrintable(QString::number(list->pageCount())));
}

void TestAbsenteePages::leaveListByTheSameRule_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("away");
    QTest::newRow("6 at 1016x741") << QSize(1016, 741) << 6;
    QTest::newRow("6 at 1920x1080") << QSize(1920, 1080) << 6;
    QTest::newRow("60 at 1016x741") << QSize(1016, 741) << 60;
    QTest::newRow("60 at 1920x1080") << QSize(1920, 1080) << 60;
}

// The leave list's type follows the absentee list's rule: larger for a few, one page where it
// fits there at one and a half times the design type; while it pages, its cue is in its own
// type, under its lines, inside the leave block.
void TestAbsenteePages::leaveListByTheSameRule()
{
    QFETCH(QSize, size);
    QFETCH(int, away);
    Board board(size);
    BoardSession::Tally tally;
    for (int i = 0; i < away; ++i)
        tally.leaveLines << name(i) + QStringLiteral("/文学院");
    board.area.showTally(tally);
    auto* leave = child<ColumnListBox>(board.area, "LB_GC");
    QVERIFY(leave->fitsType());
    const int design = board.layout.pixels(16);
    QVERIFY(leave->font().pixelSize() >= design);
    QVERIFY(leave->font().pixelSize() <= 2 * design);
    if (leave->pageCount() == 1) {
        QVERIFY(leave->font().pixelSize() * 2 >= design * 3);
        QVERIFY(!leave->pageCue()->isVisible());
        QCOMPARE(leave->pageLines(), tally.leaveLines);
    } else {
        QVERIFY(leave->pageCue()->isVisible());
        QCOMPARE(leave->pageCue()->font().pixelSize(), leave->font().pixelSize());
        QVERIFY(leave->rect().contains(leave->pageCue()->geometry()));
        QCOMPARE(leave->pageCue()->text(), leave->markText());
    }
    qInfo("%d away at %s: %d px, %d pages", away, sizeTag(size).constData(),
        leave->font().pixelSize(), leave->pageCount());
}

QTEST_MAIN(TestAbsenteePages)
#include "tst_absenteepages.moc"
