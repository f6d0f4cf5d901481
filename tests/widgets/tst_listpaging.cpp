// Tests of ListPaging: columns as wide as the widest line, pages that show each line once and
// leave the page mark's corner free, the page kept when the lines change, and the extra pages
// under their heading after the list's own; pages fitted to their lines split evenly, their
// columns as wide as each page's own widest line.
#include "widgets/ListPaging.h"

#include <QSet>
#include <QTest>

class TestListPaging : public QObject
{
    Q_OBJECT

private slots:
    void pagesShowEveryLineOnce_data();
    void pagesShowEveryLineOnce();
    void columnsFollowTheWidestLine_data();
    void columnsFollowTheWidestLine();
    void pageKeptWhileItExists();
    void turnsAround();
    void extraPagesFollowTheList_data();
    void extraPagesFollowTheList();
    void extraColumnsOfTheirOwnWidth();
    void turnsThroughTheExtraPages();
    void lastPageSpreads_data();
    void lastPageSpreads();
    void fittedPagesSplitEvenly_data();
    void fittedPagesSplitEvenly();
    void fittedColumnsFollowTheirPage();
};

void TestListPaging::pagesShowEveryLineOnce_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<int>("widest");
    QTest::addColumn<QSize>("mark");
    // The absentee list at the design size: 826 × 320, 22-pixel lines, 14 rows.
    QTest::newRow("154 absentees") << 154 << QSize(826, 320) << 22 << 130 << QSize(80, 17);
    QTest::newRow("exactly one page") << 70 << QSize(826, 320) << 22 << 130 << QSize(80, 17);
    QTest::newRow("one more than a page") << 71 << QSize(826, 320) << 22 << 130 << QSize(80, 17);
    // The leave list: three rows, the mark needs part of the last column.
    QTest::newRow("leave list") << 40 << QSize(826, 75) << 22 << 110 << QSize(80, 17);
    QTest::newRow("mark wider than a column") << 60 << QSize(300, 66) << 22 << 30 << QSize(90, 30);
    QTest::newRow("line wider than the area") << 9 << QSize(200, 66) << 22 << 500 << QSize(60, 15);
    QTest::newRow("one row") << 25 << QSize(400, 22) << 22 << 50 << QSize(60, 15);
    QTest::newRow("empty") << 0 << QSize(826, 320) << 22 << 130 << QSize(80, 17);
    QTest::newRow("many") << 20000 << QSize(1580, 500) << 32 << 190 << QSize(120, 25);
}

void TestListPaging::pagesShowEveryLineOnce()
{
    QFETCH(int, lines);
    QFETCH(QSize, area);
    QFETCH(int, lineHeight);
    QFETCH(int, widest);
    QFETCH(QSize, mark);

    ListPaging paging;
    paging.setArea(area);
    paging.setLineHeight(lineHeight);
    paging.setLineWidth(widest);
    paging.setGap(16);
    paging.setMarkSize(mark);
    paging.setLineCount(lines);

    QList<int> seen(lines, 0);
    for (int p = 0; p < paging.pageCount(); ++p) {
        paging.setPage(p);
        QCOMPARE(paging.page(), p);
        QSet<QPair<int, int>> places;
        for (int i = 0; i < paging.linesOnPage(); ++i) {
            const int line = paging.firstLine() + i;
            QVERIFY(line >= 0 && line < lines);
            ++seen[line];
            const QPoint at = paging.position(i);
            const QRect cell(at, QSize(paging.pitch(), lineHeight));
            const QString where = QStringLiteral("page %1 line %2 at %3,%4")
                                      .arg(p)
                                      .arg(line)
                                      .arg(at.x())
                                      .arg(at.y());
            QVERIFY2(!places.contains({ at.x(), at.y() }), qPrintable(where));
            places.insert({ at.x(), at.y() });
            // Inside the area (a line wider than the area still starts in it).
            QVERIFY2(at.x() >= 0 && at.y() >= 0 && cell.bottom() < area.height()
                    && (cell.right() < area.width() || paging.columns() == 1),
                qPrintable(where));
            QVERIFY2(!cell.intersects(paging.markRect()), qPrintable(where));
        }
        if (paging.pageCount() > 1) {
            QCOMPARE(paging.markText(),
                QStringLiteral("第 %1/%2 页").arg(p + 1).arg(paging.pageCount()));
            QVERIFY(QRect(QPoint(0, 0), area).contains(paging.markRect()));
        } else {
            QVERIFY(paging.markText().isEmpty());
            QVERIFY(paging.markRect().isEmpty());
        }
    }
    QCOMPARE(seen, QList<int>(lines, 1));
    // No page is left empty but an empty list's only one.
    paging.setPage(paging.pageCount() - 1);
    QVERIFY(paging.linesOnPage() > 0 || lines == 0);
}

void TestListPaging::columnsFollowTheWidestLine_data()
{
    QTest::addColumn<int>("widest");
    QTest::addColumn<int>("columns");
    // 826 pixels and a gap of 16: n columns need n widths and n - 1 gaps.
    QTest::newRow("two-character names") << 120 << 6;
    QTest::newRow("three characters and a long department") << 150 << 5;
    QTest::newRow("exactly five") << (826 - 4 * 16) / 5 << 5;
    QTest::newRow("one pixel more") << (826 - 4 * 16) / 5 + 1 << 4;
    QTest::newRow("very long department") << 400 << 2;
    QTest::newRow("wider than the area") << 2000 << 1;
}

void TestListPaging::columnsFollowTheWidestLine()
{
    QFETCH(int, widest);
    QFETCH(int, columns);
    ListPaging paging;
    paging.setArea(QSize(826, 320));
    paging.setLineHeight(22);
    paging.setGap(16);
    paging.setLineWidth(widest);
    paging.setLineCount(10);
    QCOMPARE(paging.columns(), columns);
    QCOMPARE(paging.rows(), 14);
    // The spare width goes to the gaps: the columns share the area evenly.
    QCOMPARE(paging.pitch(), 826 / columns);
    QVERIFY(paging.pitch() >= std::min(widest, 826));
}

void TestListPaging::pageKeptWhileItExists()
{
    ListPaging paging;
    paging.setArea(QSize(500, 120)); // 5 rows of 22 and 10 pixels below them
    paging.setLineHeight(22);
    paging.setLineWidth(100);
    paging.setGap(0);
    paging.setMarkSize(QSize(60, 10)); // fits under the rows: no corner taken
    paging.setLineCount(100); // 25 a page, 4 pages
    QCOMPARE(paging.capacity(), 25);
    QCOMPARE(paging.pageCount(), 4);
    paging.setPage(2);

    paging.setLineCount(90); // still 4 pages
    QCOMPARE(paging.page(), 2);
    QCOMPARE(paging.firstLine(), 50);
    paging.setLineCount(60); // 3 pages: the third is still there
    QCOMPARE(paging.page(), 2);
    QCOMPARE(paging.linesOnPage(), 10);
    paging.setLineCount(40); // 2 pages: the last one shows
    QCOMPARE(paging.page(), 1);
    paging.setLineCount(25); // a single page again
    QCOMPARE(paging.page(), 0);
    QCOMPARE(paging.pageCount(), 1);
    paging.setLineCount(100);
    QCOMPARE(paging.page(), 0);
}

void TestListPaging::turnsAround()
{
    ListPaging paging;
    paging.setArea(QSize(100, 44));
    paging.setLineHeight(22);
    paging.setLineWidth(100);
    paging.setLineCount(5); // 2 a page: 3 pages
    QCOMPARE(paging.pageCount(), 3);
    QList<int> order;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(paging.nextPage());
        order << paging.page();
    }
    QCOMPARE(order, QList<int>({ 1, 2, 0, 1 }));
    paging.setLineCount(2);
    QVERIFY(!paging.nextPage()); // a single page does not turn
    QCOMPARE(paging.page(), 0);
}

void TestListPaging::extraPagesFollowTheList_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("extras");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("widest");
    QTest::addColumn<int>("extraWidest");
    QTest::addColumn<QSize>("mark");
    QTest::addColumn<int>("listPages");
    QTest::addColumn<int>("extraPages");
    // The absentee list at the design size: 826 x 320, 14 rows of 22 (13 under the heading),
    // absentee lines 130 wide (6 columns), department lines 190 wide (4 columns); the mark
    // takes the last column's bottom row.
    QTest::newRow("a few absentees, a few departments")
        << 10 << 5 << QSize(826, 320) << 130 << 190 << QSize(80, 17) << 1 << 1;
    QTest::newRow("absentees over pages, departments over pages")
        << 154 << 60 << QSize(826, 320) << 130 << 190 << QSize(80, 17) << 2 << 2;
    QTest::newRow("departments fill a page exactly")
        << 3 << 13 * 4 - 1 << QSize(826, 320) << 130 << 190 << QSize(80, 17) << 1 << 1;
    QTest::newRow("one department more than a page")
        << 3 << 13 * 4 << QSize(826, 320) << 130 << 190 << QSize(80, 17) << 1 << 2;
    QTest::newRow("nobody absent: the departments alone")
        << 0 << 30 << QSize(826, 320) << 130 << 190 << QSize(80, 17) << 0 << 1;
    QTest::newRow("nobody absent, departments over pages")
        << 0 << 200 << QSize(826, 320) << 130 << 190 << QSize(80, 17) << 0 << 4;
    QTest::newRow("no departments")
        << 40 << 0 << QSize(826, 320) << 130 << 190 << QSize(80, 17) << 1 << 0;
    // One column of 4 rows under the heading, the mark in the last: 3 a page.
    QTest::newRow("a department line wider than the area")
        << 5 << 4 << QSize(300, 110) << 60 << 900 << QSize(60, 15) << 1 << 2;
    QTest::newRow("two rows: one under the heading")
        << 2 << 7 << QSize(400, 44) << 60 << 120 << QSize(60, 15) << 1 << 4;
    QTest::newRow("nothing at all")
        << 0 << 0 << QSize(826, 320) << 130 << 190 << QSize(80, 17) << 1 << 0;
}

void TestListPaging::extraPagesFollowTheList()
{
    QFETCH(int, lines);
    QFETCH(int, extras);
    QFETCH(QSize, area);
    QFETCH(int, widest);
    QFETCH(int, extraWidest);
    QFETCH(QSize, mark);
    QFETCH(int, listPages);
    QFETCH(int, extraPages);
    const int lineHeight = 22;

    ListPaging paging;
    paging.setArea(area);
    paging.setLineHeight(lineHeight);
    paging.setLineWidth(widest);
    paging.setGap(4);
    paging.setMarkSize(mark);
    paging.setLineCount(lines);
    paging.setExtraLines(extras, extraWidest);
    QCOMPARE(paging.listPageCount(), listPages);
    QCOMPARE(paging.pageCount(), std::max(1, listPages + extraPages));

    QList<int> seen(lines, 0);
    QList<int> seenExtra(extras, 0);
    for (int p = 0; p < paging.pageCount(); ++p) {
        paging.setPage(p);
        const bool extra = p >= listPages;
        QCOMPARE(paging.onExtraPage(), extra);
        const QRect heading = paging.headingRect();
        if (extra)
            QCOMPARE(heading, QRect(0, 0, area.width(), lineHeight));
        else
            QVERIFY(heading.isEmpty());
        QVERIFY(paging.linesOnPage() > 0 || lines + extras == 0);
        for (int i = 0; i < paging.linesOnPage(); ++i) {
            const int line = paging.firstLine() + i;
            QVERIFY(line >= 0 && line < (extra ? extras : lines));
            ++(extra ? seenExtra : seen)[line];
            const QRect cell(paging.position(i), QSize(paging.pitch(), lineHeight));
            const QString where = QStringLiteral("page %1 line %2 at %3,%4")
                                      .arg(p)
                                      .arg(line)
                                      .arg(cell.x())
                                      .arg(cell.y());
            QVERIFY2(cell.top() >= 0 && cell.bottom() < area.height()
                    && (cell.right() < area.width() || paging.columns() == 1),
                qPrintable(where));
            QVERIFY2(!cell.intersects(heading), qPrintable(where));
            QVERIFY2(!cell.intersects(paging.markRect()), qPrintable(where));
        }
        // The mark counts every page, the extra ones too.
        if (paging.pageCount() > 1)
            QCOMPARE(paging.markText(),
                QStringLiteral("第 %1/%2 页").arg(p + 1).arg(paging.pageCount()));
        else
            QVERIFY(paging.markText().isEmpty());
    }
    QCOMPARE(seen, QList<int>(lines, 1));
    QCOMPARE(seenExtra, QList<int>(extras, 1));
}

void TestListPaging::extraColumnsOfTheirOwnWidth()
{
    ListPaging paging;
    paging.setArea(QSize(826, 320));
    paging.setLineHeight(22);
    paging.setGap(16);
    paging.setMarkSize(QSize(80, 17));
    paging.setLineWidth(120);
    paging.setLineCount(10);
    paging.setExtraLines(20, 250);
    QCOMPARE(paging.pageCount(), 2);
    QCOMPARE(paging.columns(), 6);
    QCOMPARE(paging.rows(), 14);
    QCOMPARE(paging.pitch(), 826 / 6);
    paging.setPage(1);
    QCOMPARE(paging.columns(), 3);
    QCOMPARE(paging.rows(), 13);
    QCOMPARE(paging.pitch(), 826 / 3);
    // Down the first column under the heading, then the second column from its top.
    QCOMPARE(paging.position(0), QPoint(0, 22));
    QCOMPARE(paging.position(12), QPoint(0, 22 + 12 * 22));
    QCOMPARE(paging.position(13), QPoint(826 / 3, 22));
    QCOMPARE(paging.firstLine(), 0);
    QCOMPARE(paging.linesOnPage(), 20);
}

void TestListPaging::turnsThroughTheExtraPages()
{
    ListPaging paging;
    paging.setArea(QSize(100, 66)); // 3 rows; 2 under the heading
    paging.setLineHeight(22);
    paging.setLineWidth(100);
    paging.setLineCount(3); // one page
    paging.setExtraLines(3, 100); // two pages
    QList<int> order;
    QList<bool> extra;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(paging.nextPage());
        order << paging.page();
        extra << paging.onExtraPage();
    }
    QCOMPARE(order, QList<int>({ 1, 2, 0, 1 }));
    QCOMPARE(extra, QList<bool>({ true, true, false, true }));
    // The extra lines gone: their pages go, and the page shown is the list's last.
    paging.setPage(2);
    paging.setExtraLines(0, 1);
    QCOMPARE(paging.pageCount(), 1);
    QCOMPARE(paging.page(), 0);
    QVERIFY(!paging.onExtraPage());
    QVERIFY(!paging.nextPage());
}

void TestListPaging::lastPageSpreads_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QSize>("mark");
    QTest::addColumn<int>("cue");
    QTest::addColumn<QList<int>>("lastPage");
    // 300 x 220: three columns of 90, ten rows of 22.
    QTest::newRow("7 lines in 3 columns of 10") << 7 << QSize() << 0 << QList<int>({ 3, 2, 2 });
    QTest::newRow("10 lines") << 10 << QSize() << 0 << QList<int>({ 4, 3, 3 });
    QTest::newRow("a full page") << 30 << QSize() << 0 << QList<int>({ 10, 10, 10 });
    QTest::newRow("two lines, two columns") << 2 << QSize() << 0 << QList<int>({ 1, 1 });
    QTest::newRow("one line") << 1 << QSize() << 0 << QList<int>({ 1 });
    // The mark takes the last column's two bottom rows: 28 a page.
    QTest::newRow("second page, mark in the corner")
        << 55 << QSize(90, 40) << 0 << QList<int>({ 10, 9, 8 });
    QTest::newRow("second page, a short one")
        << 35 << QSize(90, 40) << 0 << QList<int>({ 3, 2, 2 });
    // The cue row takes the bottom line: nine rows, 27 a page.
    QTest::newRow("cue row, second page") << 34 << QSize() << 22 << QList<int>({ 3, 2, 2 });
    QTest::newRow("cue row, full last page") << 54 << QSize() << 22 << QList<int>({ 9, 9, 9 });
}

void TestListPaging::lastPageSpreads()
{
    QFETCH(int, lines);
    QFETCH(QSize, mark);
    QFETCH(int, cue);
    QFETCH(QList<int>, lastPage);
    const QSize area(300, 220);
    ListPaging paging;
    paging.setArea(area);
    paging.setLineHeight(22);
    paging.setLineWidth(90);
    paging.setMarkSize(mark);
    paging.setCueHeight(cue);
    paging.setSpreadLastPage(true);
    paging.setLineCount(lines);
    paging.setPage(paging.pageCount() - 1);
    QCOMPARE(paging.columnLines(), lastPage);
    if (cue > 0 && paging.pageCount() > 1)
        QCOMPARE(paging.markRect(), QRect(0, area.height() - cue, area.width(), cue));
    // Down each column in reading order, clear of the mark or the cue.
    int line = 0;
    for (qsizetype c = 0; c < lastPage.size(); ++c) {
        for (int r = 0; r < lastPage.at(c); ++r, ++line) {
            QCOMPARE(paging.position(line), QPoint(int(c) * paging.pitch(), r * 22));
            QVERIFY(!QRect(paging.position(line), QSize(paging.pitch(), 22))
                         .intersects(paging.markRect()));
        }
    }
    QCOMPARE(line, paging.linesOnPage());
    // Earlier pages fill each column before the next.
    if (paging.pageCount() > 1) {
        paging.setPage(0);
        const QList<int> first = paging.columnLines();
        QCOMPARE(first.constFirst(), paging.rows());
    }
    // Without spreading, the last page fills its columns in turn.
    paging.setSpreadLastPage(false);
    paging.setPage(paging.pageCount() - 1);
    QCOMPARE(paging.columnLines().constFirst(), std::min(paging.linesOnPage(), paging.rows()));
}

void TestListPaging::fittedPagesSplitEvenly_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("extras");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("width"); // of every line
    QTest::addColumn<int>("listPages");
    QTest::addColumn<int>("extraPages");
    // 22-pixel lines with a cue row of 22: 14 rows on one page, 13 while paging; gap 4.
    QTest::newRow("fits one page") << 70 << 0 << QSize(826, 320) << 160 << 1 << 0;
    QTest::newRow("one more than a page: 36 + 35") << 71 << 0 << QSize(826, 320) << 160 << 2 << 0;
    // Two columns of 9 rows, 8 while paging: 20 do not fit 18, go 10 + 10 (not 16 + 4).
    QTest::newRow("20 in 16 a page: 10 + 10") << 20 << 0 << QSize(400, 198) << 190 << 2 << 0;
    QTest::newRow("22 in 16 a page: 11 + 11") << 22 << 0 << QSize(400, 198) << 190 << 2 << 0;
    // One column of 4 rows, 3 while paging: 3 + 2 + 2, not 3 + 3 + 1.
    QTest::newRow("7 in 3 a page") << 7 << 0 << QSize(400, 88) << 300 << 3 << 0;
    // 17 rows of 9 columns a page: 153, so 14 pages of 142 or 143.
    QTest::newRow("2000 at 1920") << 2000 << 0 << QSize(1561, 415) << 159 << 14 << 0;
    QTest::newRow("with extra pages") << 154 << 40 << QSize(826, 320) << 160 << 3 << 2;
    QTest::newRow("extras alone") << 0 << 41 << QSize(826, 320) << 160 << 0 << 2;
    QTest::newRow("a line wider than the area") << 30 << 0 << QSize(300, 220) << 500 << 4 << 0;
    QTest::newRow("one row") << 25 << 0 << QSize(400, 44) << 50 << 4 << 0;
}

// Each line once, in order; the pages of a kind hold counts that differ by at most one
// column's lines (here lines of one width: by one); a page has the columns its lines need.
void TestListPaging::fittedPagesSplitEvenly()
{
    QFETCH(int, lines);
    QFETCH(int, extras);
    QFETCH(QSize, area);
    QFETCH(int, width);
    QFETCH(int, listPages);
    QFETCH(int, extraPages);
    ListPaging paging;
    paging.setArea(area);
    paging.setLineHeight(22);
    paging.setGap(4);
    paging.setCueHeight(22);
    paging.setSpreadLastPage(true);
    paging.setLineWidths(QList<int>(lines, width));
    paging.setExtraLines(extras, 300);
    QVERIFY(paging.fitsPages());
    QCOMPARE(paging.lineCount(), lines);
    QCOMPARE(paging.listPageCount(), listPages);
    QCOMPARE(paging.pageCount(), listPages + extraPages);
    QList<int> counts[2];
    int next[2] = { 0, 0 };
    for (int p = 0; p < paging.pageCount(); ++p) {
        paging.setPage(p);
        const bool extra = paging.onExtraPage();
        QCOMPARE(extra, p >= listPages);
        QCOMPARE(paging.firstLine(), next[extra]);
        next[extra] += paging.linesOnPage();
        counts[extra] << paging.linesOnPage();
        QVERIFY(paging.linesOnPage() >= 1);
        const QList<int> columns = paging.columnLines();
        QCOMPARE(int(columns.size()), paging.columns());
        int sum = 0;
        for (const int n : columns) {
            QVERIFY(n >= 1 && n <= paging.rows());
            sum += n;
        }
        QCOMPARE(sum, paging.linesOnPage());
        // The columns are the page's widest line and the gap apart, and fit the area.
        QCOMPARE(paging.pitch(), std::min(area.width(), (extra ? 300 : width) + 4));
        QVERIFY(paging.columns() == 1 || paging.columns() * paging.pitch() - 4 <= area.width());
        // Lines go down each column, then on to the next.
        QCOMPARE(paging.position(0),
            QPoint(0, extra && paging.rows() > 0 && area.height() > 44 ? 22 : 0));
    }
    QCOMPARE(next[0], lines);
    QCOMPARE(next[1], extras);
    for (const QList<int>& kind : counts) {
        if (kind.isEmpty())
            continue;
        const auto [least, most] = std::minmax_element(kind.cbegin(), kind.cend());
        QVERIFY2(*most - *least <= 1,
            qPrintable(QStringLiteral("%1 to %2 a page").arg(*least).arg(*most)));
    }
}

// Pages in list order, each page's columns as wide as its own widest line: a page of wide lines
// has fewer columns, the others keep theirs; the pages of wide lines hold fewer lines, and the
// lines are shared out so that no page is left with a few after full ones.
void TestListPaging::fittedColumnsFollowTheirPage()
{
    QList<int> widths(300, 100);
    for (int i = 200; i < 300; ++i)
        widths[i] = 390;
    ListPaging paging;
    paging.setArea(QSize(1600, 242)); // 11 rows, 10 while paging
    paging.setLineHeight(22);
    paging.setGap(10);
    paging.setCueHeight(22);
    paging.setLineWidths(widths);
    QCOMPARE(paging.rows(), 10);
    int first = 0;
    QList<int> counts;
    for (int p = 0; p < paging.pageCount(); ++p) {
        paging.setPage(p);
        int widest = 0;
        for (int i = paging.firstLine(); i < paging.firstLine() + paging.linesOnPage(); ++i)
            widest = std::max(widest, widths.at(i));
        QCOMPARE(paging.firstLine(), first);
        first += paging.linesOnPage();
        QCOMPARE(paging.pitch(), widest + 10);
        // 14 columns of 100, 4 of 390.
        QVERIFY(paging.columns() <= (widest == 100 ? 14 : 4));
        counts << paging.linesOnPage();
    }
    QCOMPARE(first, 300);
    // Greedy, 140 narrow lines, 60 (the wide ones' column would overrun), 40, 40, 20: five
    // pages. Shared out, no page takes more than 90 (at 89 a sixth would be needed): the narrow
    // lines' pages 90 each, the wide ones' 40 each, none left with 20.
    QCOMPARE(paging.pageCount(), 5);
    QCOMPARE(counts, (QList<int> { 90, 90, 40, 40, 40 }));
    // Back to one width: columns over the area's width shared evenly.
    paging.setLineWidth(100);
    QVERIFY(!paging.fitsPages());
    QCOMPARE(paging.pitch(), 1600 / paging.columns());
}

QTEST_APPLESS_MAIN(TestListPaging)
#include "tst_listpaging.moc"
