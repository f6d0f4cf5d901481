// Tests of the pace chart on the board's departments pages, on SQLite, PostgreSQL and the SQL
// Server-protocol (TDS) server: the bars and the peak from the first swipes the tally read,
// shown on a departments page with room, hidden on the absentees' pages and on a full page,
// following the next tally and fading while the board is stale.
#include "board/DepartmentPace.h"
#include "board/Unit1.h"
#include "logic/layout/BoardLayout.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/ListPages.h"
#include "tests/support/TestDatabase.h"
#include "widgets/ColumnListBox.h"
#include "widgets/MessageBox.h"
#include "widgets/PaceChart.h"

#include <QTest>

using namespace BoardDriver;

namespace {

const QDate Day = QDate::currentDate();

QString number(int i)
{
    return QString::number(10000 + i);
}

// Meeting 17 (09:00 to 11:00, lead 00:30, reader 3) with `people` expected over `departments`
// departments (a long name and rare characters among them), the first seven swiping: three in
// the minute 08:40, one at 08:41, one at 08:52, two at 09:07; the eighth swiped before the
// sign-in window opened.
bool fill(TestDatabase& db, int people, int departments)
{
    static const QStringList named
        = { "文学院", "继续教育与国际交流合作学院", "镕喆堃研究室", "办公室" };
    if (!db.addMeeting(17, QStringLiteral("年度总结大会"), Day, QStringLiteral("09:00"),
            QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("大礼堂"), QString(),
            2)
        || !db.addDevice(2, 3))
        return false;
    for (int i = 0; i < people; ++i) {
        const int d = i % departments;
        const QString department
            = d < named.size() ? named.at(d) : QStringLiteral("第%1教研室").arg(d + 1);
        if (!db.addEmployee(number(i), QStringLiteral("教师%1").arg(i), department)
            || !db.addAttendee(17, number(i)))
            return false;
    }
    const QList<QTime> swipes = { QTime(8, 40, 5), QTime(8, 40, 30), QTime(8, 40, 59), QTime(8, 41),
        QTime(8, 52), QTime(9, 7), QTime(9, 7, 40), QTime(8, 10) };
    for (int i = 0; i < swipes.size(); ++i) {
        if (!db.addSwipe(number(i), QDateTime(Day, swipes.at(i)), 3))
            return false;
    }
    return true;
}

} // namespace

class TestBoardPace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }

    void chartOnDepartmentsPage_data() { TestDatabase::addBackendRows("room"); }
    void chartOnDepartmentsPage();
    void fullPageHasNoChart_data() { TestDatabase::addBackendRows("full page"); }
    void fullPageHasNoChart();
};

void TestBoardPace::chartOnDepartmentsPage()
{
    STATION_SETUP_DB(db);
    QVERIFY(fill(db, 150, 4));
    TForm1 board;
    board.resize(BoardLayout::DesignSize);
    board.show();
    QVERIFY2(openMeeting(board, 17), qPrintable(criticalTexts().join('\n')));
    auto* list = child<ColumnListBox>(board, "LB_WD");
    auto* chart = child<PaceChart>(board, "boardPace");
    QCOMPARE(list->extraLines().size(), 4);

    // The first swipes as the server gave them: seven in the window, the earlier one left out.
    // Bars of 2 minutes: 08:40 and 08:41 in the tallest one, named in the bars' unit.
    QCOMPARE(chart->peakText(), QStringLiteral("高峰 08:40–08:42，每 2 分钟 4 人"));
    int total = 0;
    for (const int count : chart->data().counts)
        total += count;
    QCOMPARE(total, 7);
    QCOMPARE(chart->data().first, QDateTime(Day, QTime(8, 30)));
    QCOMPARE(chart->data().markText, QStringLiteral("开始 09:00"));

    // Hidden on the absentees' pages, shown on the departments page, under its heading and
    // clear of its lines (below them or beside their column, as wide as they need).
    int departmentPages = 0;
    for (int p = 0; p < list->pageCount(); ++p) {
        list->setPage(p);
        QCoreApplication::processEvents();
        if (!list->onExtraPage()) {
            QVERIFY2(!chart->isVisible(), qPrintable(QStringLiteral("absentee page %1").arg(p)));
            continue;
        }
        ++departmentPages;
        QVERIFY2(chart->isVisible(), qPrintable(QStringLiteral("departments page %1").arg(p)));
        const QRect inList(
            list->mapFrom(chart->parentWidget(), chart->geometry().topLeft()), chart->size());
        QVERIFY(list->rect().contains(inList));
        QVERIFY(inList.top() >= list->viewport()->y());
        const QAbstractItemModel* model = list->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QRect line = list->visualRect(model->index(i, 0))
                                   .translated(list->viewport()->pos())
                                   .intersected(list->viewport()->geometry());
            if (!model->index(i, 0).data().toString().isEmpty())
                QVERIFY2(!line.intersects(inList), qPrintable(list->pageLines().join('|')));
        }
        QVERIFY(chart->width() >= list->width() / 2);
    }
    QCOMPARE(departmentPages, 1);

    // Five swipes more at 09:12: the next tally's bins move the peak, the page kept.
    for (int i = 10; i < 15; ++i)
        QVERIFY(db.addSwipe(number(i), QDateTime(Day, QTime(9, 12, i)), 3));
    QVERIFY(runTally(board));
    QVERIFY(list->onExtraPage());
    QCOMPARE(chart->peakText(), QStringLiteral("高峰 09:12–09:14，每 2 分钟 5 人"));
    QVERIFY(chart->isVisible());
    QVERIFY(!chart->graphicsEffect());

    // Stale: the chart fades with the strip and keeps the last tally's bars.
    QVERIFY(db.exec(QStringLiteral("drop table T_KQ_SJCJ")));
    QVERIFY(runTally(board));
    QCOMPARE(labelText(board, "Label4"), staleMarker(board, QStringLiteral("数据读取失败")));
    QVERIFY(chart->graphicsEffect());
    QCOMPARE(chart->peakText(), QStringLiteral("高峰 09:12–09:14，每 2 分钟 5 人"));

    // Back on the absentees' first page the chart goes.
    list->setPage(0);
    QVERIFY(!chart->isVisible());
}

void TestBoardPace::fullPageHasNoChart()
{
    STATION_SETUP_DB(db);
    QVERIFY(fill(db, 300, 150));
    TForm1 board;
    board.resize(BoardLayout::DesignSize);
    board.show();
    QVERIFY2(openMeeting(board, 17), qPrintable(criticalTexts().join('\n')));
    auto* list = child<ColumnListBox>(board, "LB_WD");
    auto* chart = child<PaceChart>(board, "boardPace");
    QCOMPARE(list->extraLines().size(), 150);
    int fullPages = 0;
    for (int p = 0; p < list->pageCount(); ++p) {
        list->setPage(p);
        QCoreApplication::processEvents();
        if (!list->onExtraPage()) {
            QVERIFY(!chart->isVisible());
            continue;
        }
        // A page whose lines leave no room for the chart has none.
        auto* pace = board.findChild<DepartmentPace*>();
        QVERIFY(pace);
        if (DepartmentPace::room(pace->shownPage(), pace->leastSize(), list->itemHeight() / 2)
                .isEmpty()) {
            ++fullPages;
            QVERIFY2(!chart->isVisible(), qPrintable(QStringLiteral("full page %1").arg(p)));
        }
    }
    QVERIFY(fullPages >= 1);
}

QTEST_MAIN(TestBoardPace)
#include "tst_boardpace.moc"
