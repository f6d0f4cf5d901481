// Tests of the absentee list's type on the board, on SQLite, PostgreSQL and the SQL
// Server-protocol (TDS) server: larger type for the last few absentees than for many, at most
// three pages of them, the page cue under the list in the list's type that follows the page
// turns and the stale dimming, and the last page's lines spread over its columns.
#include "board/Unit1.h"
#include "logic/layout/BoardLayout.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/ListPages.h"
#include "tests/support/TestDatabase.h"
#include "widgets/ColumnListBox.h"
#include "widgets/MessageBox.h"
#include "widgets/PageCue.h"

#include <QListView>
#include <QTest>

#include <algorithm>

using namespace BoardDriver;
using ListPages::absenteePages;

namespace {

const QDate Day = QDate::currentDate();
const int Expected = 200;

// Departments as a school has them: short and long names, rare characters, none at all.
const QStringList Departments = { "文学院", "继续教育与国际交流合作学院", "镕喆堃研究室",
    "后勤保障处", "经济管理学院", "办公室", "" };
const QStringList Surnames = { "王", "李", "欧阳", "张", "司马", "赵", "喆" };
const QStringList Given = { "伟", "晓明", "秀英", "堃", "建国", "丽" };

QString number(int i)
{
    return QStringLiteral("%1").arg(10000 + i);
}

// Meeting 17 (09:00 to 11:00, lead 00:30, reader 3) with 200 people expected, nobody swiped;
// the last one registered without an employee row, so never signed in.
bool fill(TestDatabase& db)
{
    if (!db.addMeeting(17, QStringLiteral("年度总结大会"), Day, QStringLiteral("09:00"),
            QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("大礼堂"), QString(),
            2)
        || !db.addDevice(2, 3))
        return false;
    for (int i = 0; i < Expected; ++i) {
        const QString name = Surnames.at(i % Surnames.size()) + Given.at(i / 7 % Given.size());
        if (i + 1 < Expected
            && !db.addEmployee(number(i), name, Departments.at(i % Departments.size())))
            return false;
        if (!db.addAttendee(17, number(i)))
            return false;
    }
    return true;
}

// Everyone but the last `left` people (the unknown one among them) swipes at 08:45.
bool leave(TestDatabase& db, int left)
{
    for (int i = 0; i < Expected - left; ++i) {
        if (!db.addSwipe(number(i), QDateTime(Day, QTime(8, 45)), 3))
            return false;
    }
    return true;
}

} // namespace

class TestAbsenteeType : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }

    void typeGrowsForTheLastFew_data();
    void typeGrowsForTheLastFew();
    void cueAndLastPage_data() { TestDatabase::addBackendRows("cue"); }
    void cueAndLastPage();
};

void TestAbsenteeType::typeGrowsForTheLastFew_data()
{
    QTest::addColumn<QSize>("size");
    const QList<QPair<QByteArray, QSize>> sizes
        = { { "1016x741", QSize(1016, 741) }, { "1920x1080", QSize(1920, 1080) } };
    for (const QByteArray& backend : TestDatabase::backendTags()) {
        for (const auto& [tag, size] : sizes)
            QTest::newRow(QByteArray(backend).append(": ").append(tag).constData()) << size;
    }
}

void TestAbsenteeType::typeGrowsForTheLastFew()
{
    QFETCH(QSize, size);
    STATION_SETUP_DB(db);
    QVERIFY(fill(db));
    TForm1 board;
    board.resize(size);
    board.show();
    QVERIFY2(openMeeting(board, 17), qPrintable(criticalTexts().join('\n')));
    const BoardLayout layout(board.size());
    auto* list = child<ColumnListBox>(board, "LB_WD");
    auto* leaveList = child<ColumnListBox>(board, "LB_GC");

    // 200 absentees need more than three pages at the design type: it stays.
    QCOMPARE(list->lineCount(), Expected);
    QCOMPARE(list->font().pixelSize(), layout.pixels(16));
    QCOMPARE(list->itemHeight(), layout.pixels(22));
    QVERIFY2(absenteePages(*list) > 3, qPrintable(QString::number(absenteePages(*list))));
    const int manyColumns = list->columnsPerPage();

    // 20 left: larger type, line height in proportion, in three pages at most.
    QVERIFY(leave(db, 20));
    QVERIFY(runTally(board));
    QCOMPARE(list->lineCount(), 20);
    const int px = list->font().pixelSize();
    QVERIFY2(
        px > layout.pixels(16) && px <= 2 * layout.pixels(16), qPrintable(QString::number(px)));
    QCOMPARE(
        list->itemHeight(), int(std::lround(layout.pixels(22) * double(px) / layout.pixels(16))));
    QVERIFY2(absenteePages(*list) <= 3, qPrintable(QString::number(absenteePages(*list))));
    QVERIFY(list->columnsPerPage() <= manyColumns);
    // Every absentee shown once, none cut: the columns are as wide as the widest line.
    QStringList shown;
    for (int p = 0; p < list->pageCount(); ++p) {
        list->setPage(p);
        if (!list->onExtraPage())
            shown += list->pageLines();
    }
    QCOMPARE(shown, list->lines());
    for (QString line : list->lines()) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        QVERIFY2(list->fontMetrics().horizontalAdvance(line) <= list->gridSize().width(),
            qPrintable(line));
    }
    // The leave list, the counts and the header keep their type.
    QCOMPARE(leaveList->font().pixelSize(), layout.pixels(16));
    QCOMPARE(leaveList->itemHeight(), layout.pixels(22));
    QCOMPARE(child<QWidget>(board, "LB_WDCount")->font().pixelSize(), layout.pixels(29));
    QCOMPARE(child<QWidget>(board, "LB_WDRS")->font().pixelSize(), layout.pixels(27));
    QCOMPARE(child<QWidget>(board, "LB_HYMC")->font().pixelSize(), layout.pixels(27));

    // A tally with the same outcome keeps the type; one more arrival may only grow it.
    QVERIFY(runTally(board));
    QCOMPARE(list->font().pixelSize(), px);
    QVERIFY(db.addSwipe(number(Expected - 20), QDateTime(Day, QTime(8, 50)), 3));
    QVERIFY(runTally(board));
    QCOMPARE(list->lineCount(), 19);
    QVERIFY(list->font().pixelSize() >= px);
}

void TestAbsenteeType::cueAndLastPage()
{
    STATION_SETUP_DB(db);
    QVERIFY(fill(db));
    QVERIFY(leave(db, 20));
    TForm1 board;
    board.resize(1920, 1080);
    board.show();
    QVERIFY2(openMeeting(board, 17), qPrintable(criticalTexts().join('\n')));
    auto* list = child<ColumnListBox>(board, "LB_WD");
    const PageCue* cue = list->pageCue();
    QVERIFY(cue);
    QCOMPARE(list->lineCount(), 20);
    // The absentees' pages and the departments' after them: paged, the cue under the lines.
    const int pages = list->pageCount();
    QVERIFY(pages > 1);
    QVERIFY(cue->isVisible());
    QCOMPARE(cue->count(), pages);
    QCOMPARE(cue->font().pixelSize(), list->font().pixelSize());
    const QRect rows(0, 0, list->width(), list->rowsPerColumn() * list->itemHeight());
    QVERIFY(!cue->geometry().intersects(rows));
    QVERIFY(list->rect().contains(cue->geometry()));
    QVERIFY(cue->height() >= list->itemHeight());
    QCOMPARE(cue->markRects().size(), pages);
    for (const QRect& mark : cue->markRects()) {
        // Large enough to tell apart from the back: as wide as a character, a third as thick.
        QVERIFY(mark.width() >= list->font().pixelSize());
        QVERIFY(mark.height() * 3 >= list->font().pixelSize());
        QVERIFY(cue->rect().contains(mark));
        QVERIFY(!mark.intersects(cue->textRect()));
    }
    QVERIFY(cue->rect().contains(cue->textRect()));
    QVERIFY(QFontMetrics(cue->font()).horizontalAdvance(cue->text()) <= cue->textRect().width());

    // The cue follows every page turn; the type and the cue's places do not move.
    const int px = list->font().pixelSize();
    const QList<QRect> marks = cue->markRects();
    list->setPage(0);
    for (int turn = 0; turn < pages; ++turn) {
        QCOMPARE(cue->page(), list->page());
        QCOMPARE(cue->text(), QStringLiteral("第 %1/%2 页").arg(list->page() + 1).arg(pages));
        QCOMPARE(cue->text(), list->markText());
        QCOMPARE(list->font().pixelSize(), px);
        QCOMPARE(cue->markRects(), marks);
        list->nextPage();
    }
    QCOMPARE(list->page(), 0);

    // The absentees' last page shares its lines evenly over the columns, the first ones taking
    // those over, in reading order down each column.
    const int listPages = absenteePages(*list);
    list->setPage(listPages - 1);
    const QList<int> columns = list->columnLines();
    QVERIFY(!columns.isEmpty());
    const int onPage = int(list->pageLines().size());
    const int used = std::min(list->columnsPerPage(), onPage);
    QCOMPARE(columns.size(), used);
    for (int c = 0; c < columns.size(); ++c) {
        QVERIFY2(columns.at(c) == onPage / used + (c < onPage % used ? 1 : 0),
            qPrintable(
                QStringLiteral("column %1 of %2 holds %3").arg(c).arg(used).arg(columns.at(c))));
    }
    // Where the view draws them: each line in its column, under the one before.
    QAbstractItemModel* model = list->model();
    int line = 0;
    int column = 0;
    int row = 0;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QString text = model->index(i, 0).data().toString();
        if (text.isEmpty())
            continue;
        while (row == columns.at(column)) {
            ++column;
            row = 0;
        }
        QCOMPARE(text, list->pageLines().at(line));
        const QRect at = list->visualRect(model->index(i, 0));
        QVERIFY2(std::abs(at.x() - column * list->gridSize().width()) <= 2,
            qPrintable(QStringLiteral("%1 at %2").arg(text).arg(at.x())));
        QCOMPARE(at.y(), row * list->itemHeight());
        ++line;
        ++row;
    }
    QCOMPARE(line, onPage);

    // A stale board greys the list and its cue alike; the cue stays, in the same type.
    QVERIFY(db.exec(QStringLiteral("drop table T_KQ_SJCJ")));
    QVERIFY(runTally(board));
    QCOMPARE(labelText(board, "Label4"), staleMarker(board, QStringLiteral("数据读取失败")));
    const QColor ink = list->palette().color(QPalette::Text);
    QVERIFY(ink != QColor(Qt::black));
    QVERIFY(ink.lightness() > 128);
    QCOMPARE(cue->palette().color(QPalette::Text), ink);
    QVERIFY(cue->isVisible());
    QCOMPARE(list->font().pixelSize(), px);
}

QTEST_MAIN(TestAbsenteeType)
#include "tst_absenteetype.moc"
