// Tests of PaceChart: the bars as drawn (the busiest the tallest, heights in the counts' order),
// the time labels clear of the bars and of each other, the mark where its moment is, and an
// empty or tiny chart drawing only what fits.
#include "widgets/PaceChart.h"

#include <QImage>
#include <QSet>
#include <QTest>

namespace {

const QDate Day(2026, 3, 9);

// A chart of the given bars from 08:30, the start marked at 09:00.
PaceChart::Data dataOf(const QVector<int>& counts, int minutesPerBar = 1)
{
    PaceChart::Data data;
    data.counts = counts;
    data.first = QDateTime(Day, QTime(8, 30));
    data.minutesPerBar = minutesPerBar;
    data.mark = QDateTime(Day, QTime(9, 0));
    data.markText = QStringLiteral("开始 09:00");
    data.emptyText = QStringLiteral("尚无签到");
    return data;
}

// A morning's arrivals over a window of so many bars: a crowd just before the start.
QVector<int> morning(int bars)
{
    QVector<int> counts(bars, 0);
    for (int i = 0; i < bars; ++i) {
        const int fromPeak = std::abs(i - bars * 9 / 10);
        counts[i] = std::max(0, 30 - fromPeak * 2) + (i % 7 == 0 ? 1 : 0);
    }
    counts[bars * 9 / 10] = 35;
    return counts;
}

QImage rendered(PaceChart& chart)
{
    QImage image(chart.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    chart.render(&image);
    return image;
}

bool isBarColour(QRgb pixel)
{
    return pixel == PaceChart::barColour().rgb() || pixel == PaceChart::peakColour().rgb();
}

// The height of the bar ink in the column x: from the plot's bottom up, bar pixels only.
int inkHeight(const QImage& image, int x, const QRect& plot)
{
    int h = 0;
    for (int y = plot.bottom(); y >= plot.top() && isBarColour(image.pixel(x, y)); --y)
        ++h;
    return h;
}

} // namespace

class TestPaceChart : public QObject
{
    Q_OBJECT

private slots:
    // The chart says one thing: the bar drawn in the peak's colour is the tallest (the first of
    // equals), the headline's count is that bar's and the scale's top, and its unit is the
    // bars', as the title names it. A busy single minute inside a lower bar is not the peak.
    void peakIsTheTallestBar_data()
    {
        QTest::addColumn<QVector<int>>("counts");
        QTest::addColumn<int>("minutesPerBar");
        QTest::addColumn<int>("peak");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("title");
        QTest::newRow("bars of a minute")
            << QVector<int> { 1, 5, 3, 0, 2 } << 1 << 1 << QStringLiteral("高峰 08:31，每分钟 5 人")
            << QStringLiteral("每分钟签到人数");
        // 5 in 08:30 alone, 3 and 3 in 08:32 and 08:33: the second bar is the taller.
        QTest::newRow("bars of 2 minutes, the busiest minute in the lower bar")
            << QVector<int> { 5, 6, 2 } << 2 << 1
            << QStringLiteral("高峰 08:32–08:34，每 2 分钟 6 人")
            << QStringLiteral("每 2 分钟签到人数");
        QTest::newRow("equal bars: the earliest")
            << QVector<int> { 0, 4, 2, 4 } << 5 << 1
            << QStringLiteral("高峰 08:35–08:40，每 5 分钟 4 人")
            << QStringLiteral("每 5 分钟签到人数");
        QTest::newRow("hour-long bars") << QVector<int> { 21, 40, 9 } << 60 << 1
                                        << QStringLiteral("高峰 09:30–10:30，每 60 分钟 40 人")
                                        << QStringLiteral("每 60 分钟签到人数");
    }
    void peakIsTheTallestBar()
    {
        QFETCH(QVector<int>, counts);
        QFETCH(int, minutesPerBar);
        QFETCH(int, peak);
        QFETCH(QString, headline);
        QFETCH(QString, title);
        PaceChart chart;
        chart.resize(595, 150);
        chart.setData(dataOf(counts, minutesPerBar));
        QCOMPARE(chart.peakBar(), peak);
        QCOMPARE(chart.peakText(), headline);
        QCOMPARE(chart.titleText(), title);
        const int tallest = *std::max_element(counts.cbegin(), counts.cend());
        QVERIFY(chart.peakText().contains(QStringLiteral(" %1 人").arg(tallest)));

        // As drawn: the peak's colour on that bar only, which reaches the plot's top.
        const QImage image = rendered(chart);
        const QRect plot = chart.plotRect();
        for (int i = 0; i < counts.size(); ++i) {
            const QRect bar = chart.barRect(i);
            if (bar.isEmpty())
                continue;
            const QRgb colour = image.pixel(bar.center().x(), plot.bottom());
            QCOMPARE(colour, (i == peak ? PaceChart::peakColour() : PaceChart::barColour()).rgb());
            QCOMPARE(bar.height() == plot.height(), counts.at(i) == tallest);
        }
    }

    void bars_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bars");
        QTest::addColumn<int>("minutesPerBar");
        // The list window as designed, widened for its columns, the screen's width, and small.
        QTest::newRow("595 wide, 120 bars of a minute") << QSize(595, 117) << 120 << 1;
        QTest::newRow("700 wide, 75 bars of 2 minutes") << QSize(700, 150) << 75 << 2;
        QTest::newRow("1016 wide, 30 bars") << QSize(1016, 170) << 30 << 1;
        QTest::newRow("300 wide, 96 bars of 15 minutes") << QSize(300, 90) << 96 << 15;
    }
    void bars()
    {
        QFETCH(QSize, size);
        QFETCH(int, bars);
        QFETCH(int, minutesPerBar);
        PaceChart chart;
        chart.resize(size);
        const QVector<int> counts = morning(bars);
        chart.setData(dataOf(counts, minutesPerBar));
        QVERIFY(chart.hasArrivals());
        const QImage image = rendered(chart);
        const QRect plot = chart.plotRect();
        QVERIFY(!plot.isEmpty());
        QVERIFY(QRect(QPoint(0, 0), size).contains(plot));

        // Each bar as drawn, measured in the middle of its rectangle (clear of the mark).
        const int peak = chart.peakBar();
        QCOMPARE(peak, bars * 9 / 10);
        QVector<int> heights(bars, 0);
        for (int i = 0; i < bars; ++i) {
            const QRect bar = chart.barRect(i);
            if (counts.at(i) == 0) {
                QVERIFY(bar.isEmpty());
                continue;
            }
            QVERIFY2(plot.contains(bar), qPrintable(QStringLiteral("bar %1").arg(i)));
            int x = bar.center().x();
            if (x == chart.markX())
                x = bar.left() != x ? bar.left() : bar.right();
            heights[i] = inkHeight(image, x, plot);
            QCOMPARE(heights.at(i), bar.height());
            const QRgb colour = image.pixel(x, plot.bottom());
            QCOMPARE(colour, (i == peak ? PaceChart::peakColour() : PaceChart::barColour()).rgb());
        }
        // The busiest bar is the tallest, reaching the top of the plot; the heights follow the
        // counts' order.
        QCOMPARE(heights.at(peak), plot.height());
        for (int i = 0; i < bars; ++i) {
            if (i != peak)
                QVERIFY(heights.at(i) < heights.at(peak));
            for (int j = 0; j < bars; ++j) {
                if (counts.at(i) < counts.at(j))
                    QVERIFY(heights.at(i) <= heights.at(j));
            }
        }
        // Bars stand side by side in order without overlapping.
        for (int i = 1; i < bars; ++i) {
            if (!chart.barRect(i - 1).isEmpty() && !chart.barRect(i).isEmpty())
                QVERIFY(chart.barRect(i - 1).right() < chart.barRect(i).left());
        }
    }

    // The texts around the bars: time labels under the plot, apart from each other, on round
    // minutes in order; the peak's text and the mark's label above the plot; no bar ink in any
    // of them.
    void labels_data() { bars_data(); }
    void labels()
    {
        QFETCH(QSize, size);
        QFETCH(int, bars);
        QFETCH(int, minutesPerBar);
        PaceChart chart;
        chart.resize(size);
        chart.setData(dataOf(morning(bars), minutesPerBar));
        const QImage image = rendered(chart);
        const QRect plot = chart.plotRect();
        const QList<QRect> labels = chart.axisLabelRects();
        const QList<QDateTime> times = chart.axisLabelTimes();
        QCOMPARE(labels.size(), times.size());
        QVERIFY2(labels.size() >= 2, qPrintable(QString::number(labels.size())));
        QVERIFY(labels.size() <= 10);
        for (int i = 0; i < labels.size(); ++i) {
            QVERIFY(labels.at(i).top() > plot.bottom());
            QVERIFY(QRect(QPoint(0, 0), size).contains(labels.at(i)));
            QCOMPARE(times.at(i).time().second(), 0);
            if (i > 0) {
                QVERIFY(times.at(i - 1) < times.at(i));
                QVERIFY2(!labels.at(i - 1).intersects(labels.at(i)),
                    qPrintable(QStringLiteral("labels %1 and %2").arg(i - 1).arg(i)));
            }
        }
        QList<QRect> texts = labels;
        texts << chart.peakTextRect() << chart.markTextRect();
        QVERIFY(!chart.peakTextRect().isEmpty());
        QVERIFY(!chart.markTextRect().isEmpty());
        QVERIFY(chart.peakTextRect().bottom() < plot.top());
        QVERIFY(chart.markTextRect().bottom() < plot.top());
        QVERIFY(!chart.peakTextRect().intersects(chart.markTextRect())
            || chart.markTextRect().isEmpty());
        for (const QRect& text : std::as_const(texts)) {
            for (int i = 0; i < bars; ++i)
                QVERIFY(!text.intersects(chart.barRect(i)));
            for (int y = text.top(); y <= text.bottom(); ++y) {
                for (int x = text.left(); x <= text.right(); ++x)
                    QVERIFY(!isBarColour(image.pixel(x, y)));
            }
        }
    }

    // The mark's line stands at its moment: 30 minutes into a 60-minute span is the middle.
    void markStandsAtItsMoment()
    {
        PaceChart chart;
        chart.resize(600, 140);
        chart.setData(dataOf(morning(60)));
        const QRect plot = chart.plotRect();
        const int x = chart.markX();
        QVERIFY(std::abs(x - (plot.left() + plot.width() / 2)) <= 1);
        const QImage image = rendered(chart);
        int red = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            red += image.pixel(x, y) == PaceChart::markColour().rgb() ? 1 : 0;
        QVERIFY2(red > plot.height() / 3, qPrintable(QString::number(red)));

        // A moment outside the span has no line.
        PaceChart::Data data = dataOf(morning(20));
        chart.setData(data);
        QCOMPARE(chart.markX(), -1);
        QVERIFY(chart.markTextRect().isEmpty());
    }

    void titleSaysTheBarWidth()
    {
        PaceChart chart;
        chart.setData(dataOf(morning(10)));
        QCOMPARE(chart.titleText(), QStringLiteral("每分钟签到人数"));
        chart.setData(dataOf(morning(10), 5));
        QCOMPARE(chart.titleText(), QStringLiteral("每 5 分钟签到人数"));
    }

    // Without arrivals only the empty text is drawn: no bar, no axis, no mark; at any size,
    // also one too small for anything, nothing breaks and nothing lies outside the chart.
    void emptyOrTiny_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("arrivals");
        for (const QSize& size : { QSize(595, 117), QSize(60, 20), QSize(12, 8), QSize(1, 1) }) {
            const QByteArray tag
                = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            QTest::newRow(tag + ", nobody") << size << false;
            QTest::newRow(tag + ", arrivals") << size << true;
        }
    }
    void emptyOrTiny()
    {
        QFETCH(QSize, size);
        QFETCH(bool, arrivals);
        PaceChart chart;
        chart.resize(size);
        chart.setData(dataOf(arrivals ? morning(40) : QVector<int>(40, 0)));
        QCOMPARE(chart.hasArrivals(), arrivals);
        const QImage image = rendered(chart);
        const QRect whole(QPoint(0, 0), size);
        for (int i = 0; i < 40; ++i) {
            const QRect bar = chart.barRect(i);
            QVERIFY(bar.isEmpty() || whole.contains(bar));
        }
        if (!chart.plotRect().isEmpty())
            QVERIFY(whole.contains(chart.plotRect()));
        if (arrivals)
            return;
        QCOMPARE(chart.markX(), -1);
        QVERIFY(chart.peakTextRect().isEmpty());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                QVERIFY(!isBarColour(image.pixel(x, y)));
                QVERIFY(image.pixel(x, y) != PaceChart::markColour().rgb());
            }
        }
        if (size.width() >= 200) {
            // "尚无签到" is written in the middle.
            const QRect middle(size.width() / 2 - 40, 0, 80, size.height());
            bool ink = false;
            for (int y = middle.top(); y <= middle.bottom() && !ink; ++y) {
                for (int x = middle.left(); x <= middle.right() && !ink; ++x)
                    ink = qGray(image.pixel(x, y)) < 200;
            }
            QVERIFY(ink);
        }
    }
};

QTEST_MAIN(TestPaceChart)
#include "tst_pacechart.moc"
