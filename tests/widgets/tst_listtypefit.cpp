// Tests of ListTypeFit: twice the design type for a few lines, the design type for many, the
// largest type that still fits three pages, a line wider than the list, and the extra pages
// left out of the count.
#include "widgets/ListTypeFit.h"

#include <QTest>

#include <cmath>

namespace {

// Chinese characters are one em wide in every face: a line's width is its characters (the
// padding blanks at its end left out) times the pixel size.
int measure(const QString& line, int px)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    return int(end) * px;
}

QStringList lines(int count, int characters)
{
    QStringList all;
    for (int i = 0; i < count; ++i)
        all << QString(characters, QChar(0x4E00 + i % 100)) + QStringLiteral("    ");
    return all;
}

const QSize Area(826, 320); // the absentee list at the design size

// The list's own pages at a pixel size, set up as a paged list of that type is: pages fitted to
// their lines.
int pagesAt(const ListTypeFit& fit, const QStringList& all, bool extra, int px)
{
    QList<int> widths;
    for (const QString& line : all)
        widths << measure(line, px);
    ListPaging paging;
    paging.setArea(Area);
    paging.setLineHeight(fit.lineHeightAt(px));
    paging.setGap(px / 4);
    paging.setCueHeight(fit.lineHeightAt(px));
    paging.setLineWidths(widths);
    paging.setExtraLines(extra ? 5 : 0, 100);
    return paging.listPageCount();
}

} // namespace

class TestListTypeFit : public QObject
{
    Q_OBJECT

private slots:
    void largestThatFits_data();
    void largestThatFits();
    void lineHeightInProportion();
    void onePageFirst_data();
    void onePageFirst();
};

void TestListTypeFit::largestThatFits_data()
{
    QTest::addColumn<QStringList>("all");
    QTest::addColumn<bool>("extra");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("pages");
    // 16 to 32 pixels, lines 22 high at 16, three pages at most.
    QTest::newRow("20 lines: twice the type") << lines(20, 8) << false << 32 << 1;
    QTest::newRow("30 lines: twice the type, two pages") << lines(30, 8) << false << 32 << 2;
    QTest::newRow("one line") << QStringList { "张三  办公室" } << false << 32 << 1;
    QTest::newRow("no lines: the design type") << QStringList() << false << 16 << 1;
    // At 29 pixels 7 rows of 3 columns, 21 a page; at 30 only 6 rows.
    QTest::newRow("60 lines: exactly three pages") << lines(60, 8) << false << 29 << 3;
    QTest::newRow("200 lines: the design type") << lines(200, 10) << false << 16 << 4;
    // A line of 80 characters is wider than the list at any size: its page has one column, the
    // line cut, and the other page keeps its columns.
    QTest::newRow("a very long line")
        << (lines(20, 8) << QString(80, QChar(0x9555))) << false << 32 << 2;
    // Extra pages after the lines make the list page (the cue row taken) but are not counted.
    QTest::newRow("21 lines fill one page") << lines(21, 8) << false << 32 << 1;
    QTest::newRow("21 lines, departments after them") << lines(21, 8) << true << 32 << 2;
    QTest::newRow("60 lines, departments after them") << lines(60, 8) << true << 29 << 3;
}

void TestListTypeFit::largestThatFits()
{
    QFETCH(QStringList, all);
    QFETCH(bool, extra);
    QFETCH(int, pixels);
    QFETCH(int, pages);
    ListTypeFit::Range range;
    range.smallest = 16;
    range.largest = 32;
    range.lineHeight = 22;
    range.maxPages = 3;
    const ListTypeFit fit(range);
    const ListTypeFit::Result result = fit.fit(Area, all, extra, measure);
    QCOMPARE(result.pixelSize, pixels);
    QCOMPARE(result.listPages, pages);
    QCOMPARE(result.lineHeight, fit.lineHeightAt(pixels));
    QCOMPARE(pagesAt(fit, all, extra, pixels), pages);
    int widest = 1;
    for (const QString& line : all)
        widest = std::max(widest, measure(line, pixels));
    QCOMPARE(result.widest, widest);
    // Nothing larger fits in three pages (an empty list stays at the design type); above the
    // design type the result does.
    for (int px = pixels + 1; px <= range.largest && !all.isEmpty(); ++px)
        QVERIFY2(pagesAt(fit, all, extra, px) > 3, qPrintable(QString::number(px)));
    if (pixels > range.smallest)
        QVERIFY(pages <= 3);
    // The same inputs, the same answer.
    QCOMPARE(fit.fit(Area, all, extra, measure).pixelSize, pixels);
}

void TestListTypeFit::lineHeightInProportion()
{
    ListTypeFit::Range range;
    range.smallest = 23; // the design type at 1920 x 1080
    range.largest = 46;
    range.lineHeight = 32;
    const ListTypeFit fit(range);
    QCOMPARE(fit.lineHeightAt(23), 32);
    QCOMPARE(fit.lineHeightAt(46), 64);
    QCOMPARE(fit.lineHeightAt(30), int(std::lround(32 * 30 / 23.0)));
}

void TestListTypeFit::onePageFirst_data()
{
    QTest::addColumn<QStringList>("all");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("pages");
    // 16 to 32 pixels, one page preferred from 24 on. 30 lines of 8 characters: at 32 two
    // pages, on one page from 25 down (at 25, 9 rows of 4 columns hold 36; at 26 only 3).
    QTest::newRow("30 lines: one page at 25") << lines(30, 8) << 25 << 1;
    // 60 lines fit one page only at 18, under 24: the largest type within three pages.
    QTest::newRow("60 lines: three pages as before") << lines(60, 8) << 29 << 3;
    QTest::newRow("20 lines: one page at twice the type") << lines(20, 8) << 32 << 1;
}

// The whole list on one page wherever it fits there at the least one-page type or more;
// otherwise the largest type within three pages.
void TestListTypeFit::onePageFirst()
{
    QFETCH(QStringList, all);
    QFETCH(int, pixels);
    QFETCH(int, pages);
    ListTypeFit::Range range;
    range.smallest = 16;
    range.largest = 32;
    range.lineHeight = 22;
    range.maxPages = 3;
    range.onePage = 24;
    const ListTypeFit::Result result = ListTypeFit(range).fit(Area, all, false, measure);
    QCOMPARE(result.pixelSize, pixels);
    QCOMPARE(result.listPages, pages);
    // As the pages fitted to their lines have it.
    QList<int> widths;
    for (const QString& line : all)
        widths << measure(line, pixels);
    ListPaging paging;
    ListTypeFit::shape(paging, Area, pixels, ListTypeFit(range).lineHeightAt(pixels), widths);
    QCOMPARE(paging.listPageCount(), pages);
    if (pages == 1) {
        // One pixel more would need a second page.
        for (int px = pixels + 1; px <= range.largest; ++px) {
            QList<int> larger;
            for (const QString& line : all)
                larger << measure(line, px);
            ListTypeFit::shape(paging, Area, px, ListTypeFit(range).lineHeightAt(px), larger);
            QVERIFY2(paging.listPageCount() > 1, qPrintable(QString::number(px)));
        }
    }
}

QTEST_APPLESS_MAIN(TestListTypeFit)
#include "tst_listtypefit.moc"
