// Tests of the pace chart on the board's departments pages, without a database: where its room
// is (below the page's lines or right of them, the larger that holds the chart, none when
// neither does), and the central area showing it on a departments page with room in the board's
// colours and hall type, hiding it on the absentee pages and on a full page, following a new
// size and fading while stale.
#include "board/CentralArea.h"
#include "board/DepartmentPace.h"
#include "logic/layout/BoardLayout.h"
#include "logic/tally/ArrivalPace.h"
#include "tests/support/FindChild.h"
#include "tests/support/ListPages.h"
#include "widgets/ColumnListBox.h"
#include "widgets/PaceChart.h"
#include "widgets/PageCue.h"
#include "widgets/StripPalette.h"

#include <QFontInfo>
#include <QTest>

namespace {

using Page = DepartmentPace::Page;

const QDate Day(2025, 3, 14);

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(Day, QTime(hour, minute, second));
}

// n absentees, names and departments as a school has them.
QStringList absentees(int n)
{
    static const QStringList names
        = { "张三 文学院", "李四 理学院", "王小五 办公室", "欧阳明月 文学院", "赵六 理学院",
              "钱七 办公室", "孙八 继续教育与国际交流合作学院", "周九 镕喆堃研究室" };
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << names.at(i % names.size());
    return lines;
}

// Departments "第n教研室", n of them, one of three arrived in each.
QList<DepartmentTally::Department> departments(int n)
{
    QList<DepartmentTally::Department> list;
    for (int d = 0; d < n; ++d)
        list << DepartmentTally::Department { QStringLiteral("第%1教研室").arg(d + 1), 1, 3 };
    return list;
}

// The sign-in window 08:30 to 11:00: three at 08:40, one at 08:41 and 08:52, two at 09:07 (after
// the start), one with a time the grid edit made unreadable (left out of the bars).
BoardSession::Tally tallyOf(int departmentCount, int absentCount = 60)
{
    BoardSession::Tally tally;
    tally.absentLines = absentees(absentCount);
    tally.counts.absent = absentCount;
    tally.departments = departments(departmentCount);
    const QList<StoredTime> times = { at(8, 40, 5), at(8, 40, 30), at(8, 40, 59), at(8, 41),
        at(8, 52), at(9, 7), at(9, 7, 40), StoredTime() };
    tally.pace = ArrivalPace::bin(times, at(8, 30), at(11, 0));
    tally.meetingStart = at(9, 0);
    return tally;
}

// Every line's place on the page shown, in the central area's coordinates.
QList<QRect> lineRects(ColumnListBox& list)
{
    QList<QRect> rects;
    QAbstractItemModel* model = list.model();
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i, 0).data().toString().isEmpty())
            continue;
        const QRect r = list.visualRect(model->index(i, 0));
        rects << QRect(list.viewport()->mapTo(list.parentWidget(), r.topLeft()), r.size());
    }
    return rects;
}

} // namespace

class TestDepartmentPace : public QObject
{
    Q_OBJECT

private slots:
    void room_data();
    void room();
    void chartOnDepartmentsPage_data();
    void chartOnDepartmentsPage();
    void fullPageHasNoChart();
    void followsSizeAndStale();
};

void TestDepartmentPace::room_data()
{
    QTest::addColumn<QList<int>>("columnLines");
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QRect>("expected");
    // Rows from y 30, 800 wide and ten lines of 30 pixels tall, columns 400 apart, a gap of
    // 10 from the lines.
    QTest::newRow("one short column: below, the whole width")
        << QList<int> { 3 } << QSize(400, 150) << QRect(0, 130, 800, 200);
    QTest::newRow("spread over both columns: below the taller")
        << QList<int> { 3, 2 } << QSize(400, 150) << QRect(0, 130, 800, 200);
    QTest::newRow("a full column: right of it")
        << QList<int> { 10 } << QSize(300, 150) << QRect(410, 30, 390, 300);
    QTest::newRow("a full column, right too narrow")
        << QList<int> { 10 } << QSize(400, 150) << QRect();
    QTest::newRow("below too short, right too narrow")
        << QList<int> { 7 } << QSize(400, 150) << QRect();
    QTest::newRow("both fit: the larger, right")
        << QList<int> { 8 } << QSize(300, 40) << QRect(410, 30, 390, 300);
    QTest::newRow("both fit: the larger, below")
        << QList<int> { 2 } << QSize(300, 40) << QRect(0, 100, 800, 230);
    QTest::newRow("full page") << QList<int> { 10, 10 } << QSize(100, 30) << QRect();
    QTest::newRow("no lines") << QList<int> {} << QSize(100, 30) << QRect();
}

void TestDepartmentPace::room()
{
    QFETCH(QList<int>, columnLines);
    QFETCH(QSize, least);
    QFETCH(QRect, expected);
    Page page;
    page.rows = QRect(0, 30, 800, 300);
    page.pitch = 400;
    page.lineHeight = 30;
    page.columnLines = columnLines;
    const QRect room = DepartmentPace::room(page, least, 10);
    QCOMPARE(room, expected);
    if (!room.isEmpty()) {
        QVERIFY(page.rows.contains(room));
        QVERIFY(room.width() >= least.width() && room.height() >= least.height());
    }
}

void TestDepartmentPace::chartOnDepartmentsPage_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("absent");
    QTest::addColumn<bool>("shown");
    // Sixty absentees keep the list's type near its design size: four departments leave most
    // of their page. For the last eight the type doubles, and the same four lines take one
    // column as wide as they are: the chart goes beside it.
    QTest::newRow("design size, 60 absent") << BoardLayout::DesignSize << 60 << true;
    QTest::newRow("1920 x 1080, 60 absent") << QSize(1920, 1080) << 60 << true;
    QTest::newRow("design size, 8 absent") << BoardLayout::DesignSize << 8 << true;
    QTest::newRow("1920 x 1080, 8 absent") << QSize(1920, 1080) << 8 << true;
}

void TestDepartmentPace::chartOnDepartmentsPage()
{
    QFETCH(QSize, size);
    QFETCH(int, absent);
    QFETCH(bool, shown);
    const BoardLayout layout(size);
    CentralArea area;
    area.resize(layout.rect(BoardLayout::Element::CentralArea).size());
    area.place(layout);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.showTally(tallyOf(4, absent));
    auto* list = child<ColumnListBox>(area, "LB_WD");
    auto* chart = child<PaceChart>(area, "boardPace");
    auto* pace = area.findChild<DepartmentPace*>();
    QVERIFY(pace);

    // The bars of the tally: the busiest minute 08:40, the start marked.
    QCOMPARE(chart->peakText(), QStringLiteral("高峰 08:40–08:42，每 2 分钟 4 人"));
    // 151 minutes in bars of two: 08:40 and 08:41 in one bar, 09:07 in the one from 09:06.
    QCOMPARE(chart->data().minutesPerBar, 2);
    QCOMPARE(chart->data().counts.size(), 76);
    QCOMPARE(chart->data().counts.at(5), 4);
    QCOMPARE(chart->data().counts.at(18), 2);
    QCOMPARE(chart->peakBar(), 5);
    QCOMPARE(chart->data().mark, at(9, 0));
    QCOMPARE(chart->data().markText, QStringLiteral("开始 09:00"));
    // In the one palette of the pace charts, the list window's too: the arrivals' green, the
    // start in the strip's red; and a type larger than the list window's chart, scaled.
    QCOMPARE(PaceChart::barColour(), StripPalette::arrived());
    QCOMPARE(PaceChart::markColour(), StripPalette::absent());
    QVERIFY(PaceChart::peakColour() != PaceChart::barColour());
    QCOMPARE(chart->font().pixelSize(), layout.pixels(DepartmentPace::DesignPixels));
    QVERIFY(QFontInfo(chart->font()).pixelSize() > QFontInfo(PaceChart().font()).pixelSize());

    int departmentPages = 0;
    for (int p = 0; p < list->pageCount(); ++p) {
        list->setPage(p);
        QCoreApplication::processEvents();
        if (!list->onExtraPage()) {
            QVERIFY2(!chart->isVisible(), qPrintable(QStringLiteral("absentee page %1").arg(p)));
            continue;
        }
        ++departmentPages;
        const QRect room
            = DepartmentPace::room(pace->shownPage(), pace->leastSize(), list->itemHeight() / 2);
        QCOMPARE(room.isEmpty(), !shown);
        QCOMPARE(chart->isVisible(), shown);
        if (!shown)
            continue;
        // Where it shows, the chart is in the room: inside the list, clear of its lines and
        // the cue, at least half the list wide and five of its lines tall.
        QCOMPARE(chart->geometry(), room);
        QVERIFY(list->geometry().contains(chart->geometry()));
        for (const QRect& line : lineRects(*list))
            QVERIFY2(!line.intersects(chart->geometry()), qPrintable(list->pageLines().join('|')));
        if (list->pageCue()->isVisible())
            QVERIFY(
                !list->pageCue()->geometry().translated(list->pos()).intersects(chart->geometry()));
        QVERIFY(chart->width() >= list->width() / 2);
        QVERIFY(chart->height() >= DepartmentPace::LeastLines * chart->fontMetrics().height());
        QVERIFY(chart->hasArrivals());
        QVERIFY(!chart->peakTextRect().isEmpty());
        QVERIFY(chart->markX() >= 0);
    }
    QCOMPARE(departmentPages, 1);
    // Back on the absentees' first page the chart goes.
    list->setPage(0);
    QVERIFY(!chart->isVisible());
}

void TestDepartmentPace::fullPageHasNoChart()
{
    const BoardLayout layout(BoardLayout::DesignSize);
    CentralArea area;
    area.resize(layout.rect(BoardLayout::Element::CentralArea).size());
    area.place(layout);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.showTally(tallyOf(200));
    auto* list = child<ColumnListBox>(area, "LB_WD");
    auto* chart = child<PaceChart>(area, "boardPace");
    int fullPages = 0;
    for (int p = 0; p < list->pageCount(); ++p) {
        list->setPage(p);
        QCoreApplication::processEvents();
        if (!list->onExtraPage())
            continue;
        // A page whose lines leave no room for the chart has none.
        auto* pace = area.findChild<DepartmentPace*>();
        if (DepartmentPace::room(pace->shownPage(), pace->leastSize(), list->itemHeight() / 2)
                .isEmpty()) {
            ++fullPages;
            QVERIFY2(!chart->isVisible(), qPrintable(QStringLiteral("full page %1").arg(p)));
        }
    }
    QVERIFY(fullPages >= 1);
}

void TestDepartmentPace::followsSizeAndStale()
{
    BoardLayout layout(BoardLayout::DesignSize);
    CentralArea area;
    area.resize(layout.rect(BoardLayout::Element::CentralArea).size());
    area.place(layout);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.showTally(tallyOf(4));
    auto* list = child<ColumnListBox>(area, "LB_WD");
    auto* chart = child<PaceChart>(area, "boardPace");
    auto* pace = area.findChild<DepartmentPace*>();
    list->setPage(list->pageCount() - 1);
    QVERIFY(list->onExtraPage());
    QVERIFY(chart->isVisible());
    const QRect before = chart->geometry();

    // A larger screen: the list pages anew (fewer absentee pages, so the page of the same
    // number may hold absentees now); the chart goes or takes the new room in larger type.
    layout = BoardLayout(QSize(1920, 1080));
    area.resize(layout.rect(BoardLayout::Element::CentralArea).size());
    area.place(layout);
    QCoreApplication::processEvents();
    QCOMPARE(chart->isVisible(), list->onExtraPage());
    list->setPage(list->pageCount() - 1);
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->geometry(),
        DepartmentPace::room(pace->shownPage(), pace->leastSize(), list->itemHeight() / 2));
    QVERIFY(chart->width() > before.width());
    QCOMPARE(chart->font().pixelSize(), layout.pixels(DepartmentPace::DesignPixels));

    // Stale: the chart fades as the strip does, and comes back.
    area.setDimmed(true);
    QVERIFY(chart->graphicsEffect());
    area.setDimmed(false);
    QVERIFY(!chart->graphicsEffect());

    // A tally without departments' pages: no chart.
    BoardSession::Tally single = tallyOf(1);
    area.showTally(single);
    QVERIFY(!list->onExtraPage());
    QVERIFY(!chart->isVisible());
}

QTEST_MAIN(TestDepartmentPace)
#include "tst_departmentpace.moc"
