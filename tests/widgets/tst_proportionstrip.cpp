// Tests of ProportionStrip: the arrival rate's text, the three parts of the bar in the order of
// the counts row with their colours and counts, the rate kept clear of the count before it, and
// no repaint when a tally changes nothing.
#include "widgets/ProportionStrip.h"
#include "widgets/ShadedTextRenderer.h"
#include "widgets/StripPalette.h"

#include <QEvent>
#include <QImage>
#include <QTest>

namespace {

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestProportionStrip : public QObject
{
    Q_OBJECT

private slots:
    void rateText_data()
    {
        QTest::addColumn<int>("arrived");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("text");
        QTest::newRow("nobody expected") << 0 << 0 << QStringLiteral("到会率 —");
        QTest::newRow("none arrived") << 0 << 283 << QStringLiteral("到会率 0%");
        QTest::newRow("rounded down") << 117 << 283 << QStringLiteral("到会率 41%");
        QTest::newRow("rounded up") << 2 << 3 << QStringLiteral("到会率 67%");
        QTest::newRow("a half rounds up") << 1 << 8 << QStringLiteral("到会率 13%");
        QTest::newRow("all") << 50 << 50 << QStringLiteral("到会率 100%");
    }
    void rateText()
    {
        QFETCH(int, arrived);
        QFETCH(int, expected);
        QFETCH(QString, text);
        QCOMPARE(ProportionStrip::rateText(arrived, expected), text);
    }

    void parts_data()
    {
        // setCounts takes arrived, away, absent; the bar shows arrived, absent, away.
        QTest::addColumn<QList<int>>("counts"); // arrived, away, absent
        QTest::addColumn<QList<int>>("widths"); // arrived, absent, away
        QTest::newRow("thirds") << QList<int> { 1, 1, 1 } << QList<int> { 100, 100, 100 };
        QTest::newRow("rounding fills the bar")
            << QList<int> { 1, 4, 1 } << QList<int> { 50, 50, 200 };
        QTest::newRow("uneven") << QList<int> { 117, 6, 160 } << QList<int> { 124, 170, 6 };
        QTest::newRow("nobody") << QList<int> { 0, 0, 0 } << QList<int> { 0, 0, 0 };
        QTest::newRow("all arrived") << QList<int> { 9, 0, 0 } << QList<int> { 300, 0, 0 };
        QTest::newRow("all away") << QList<int> { 0, 9, 0 } << QList<int> { 0, 0, 300 };
    }
    void parts()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, widths);
        ProportionStrip strip;
        strip.setBarRect(QRect(10, 2, 300, 6));
        strip.setCounts(counts[0], counts[1], counts[2], counts[0] + counts[1] + counts[2]);
        const QList<QRect> parts = strip.partRects();
        QCOMPARE(parts.size(), 3);
        int left = 10;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(parts[i].width(), widths[i]);
            QCOMPARE(parts[i].left(), left);
            QCOMPARE(parts[i].top(), 2);
            QCOMPARE(parts[i].height(), 6);
            left += parts[i].width();
        }
    }

    void labels_data()
    {
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<QList<int>>("counts"); // arrived, away, absent
        QTest::addColumn<QStringList>("labels"); // arrived, absent, away
        QTest::newRow("all fit") << 12 << QList<int> { 117, 6, 160 }
                                 << QStringList { "117", "160", "6" };
        // 1 of 283 across 985 pixels is 3 pixels: no room for a digit.
        QTest::newRow("a sliver stays bare")
            << 12 << QList<int> { 281, 1, 1 } << QStringList { "281", "", "" };
        QTest::newRow("nobody away")
            << 12 << QList<int> { 100, 0, 183 } << QStringList { "100", "183", "" };
        QTest::newRow("too low for type")
            << ProportionStrip::MinLabelHeight - 1 << QList<int> { 117, 6, 160 }
            << QStringList { "", "", "" };
        QTest::newRow("just tall enough")
            << ProportionStrip::MinLabelHeight << QList<int> { 117, 6, 160 }
            << QStringList { "117", "160", "6" };
        QTest::newRow("nobody expected")
            << 12 << QList<int> { 0, 0, 0 } << QStringList { "", "", "" };
    }
    void labels()
    {
        QFETCH(int, barHeight);
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, labels);
        ProportionStrip strip;
        strip.resize(1016, 48);
        strip.setBarRect(QRect(24, 1, 985, barHeight));
        strip.setCounts(counts[0], counts[1], counts[2], counts[0] + counts[1] + counts[2]);
        QCOMPARE(strip.partLabels(), labels);
        QCOMPARE(strip.labelFont().pixelSize(), barHeight);
        // A count shown fits its part with room to spare at both sides.
        const QFontMetrics metrics(strip.labelFont());
        for (int i = 0; i < 3; ++i) {
            if (!labels[i].isEmpty())
                QVERIFY(metrics.tightBoundingRect(labels[i]).width() + 4
                    <= strip.partRects()[i].width());
        }
    }

    void paintsPartsInOrder()
    {
        ProportionStrip strip;
        strip.resize(1016, 48);
        strip.setBarRect(QRect(24, 1, 985, 12));
        strip.setCounts(117, 6, 160, 283); // arrived 117, absent 160, away 6
        QImage image(strip.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        // Over the white row, as on the board (the strip paints no background).
        strip.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QList<QRect> parts = strip.partRects();
        const QList<QColor> colours = StripPalette::parts();
        const QStringList labels = strip.partLabels();
        for (int i = 0; i < 3; ++i) {
            // Next to the part's left edge, clear of its centred count and of the frame.
            const QPoint inside(parts[i].left() + 2, parts[i].center().y());
            QCOMPARE(image.pixelColor(inside), colours[i]);
            // The count is written in the part's text colour.
            if (labels[i].isEmpty())
                continue;
            const QColor text = StripPalette::textOn(colours[i]);
            bool written = false;
            for (int x = parts[i].left() + 1; x < parts[i].right() && !written; ++x) {
                for (int y = parts[i].top() + 1; y < parts[i].bottom() && !written; ++y)
                    written = StripPalette::contrast(image.pixelColor(x, y), text) < 1.3;
            }
            QVERIFY2(written, qPrintable(labels[i]));
        }
        // The frame runs along the bar's top and around its ends.
        QCOMPARE(image.pixelColor(parts[0].center().x(), 1), StripPalette::outline());
        QCOMPARE(image.pixelColor(24, 6), StripPalette::outline());
        QCOMPARE(image.pixelColor(1008, 6), StripPalette::outline());
        QCOMPARE(image.pixelColor(parts[0].center().x(), 14), QColor(Qt::white));
    }

    void rateStaysRightOfTheCount()
    {
        ProportionStrip strip;
        strip.resize(1016, 48);
        QFont font = strip.font();
        font.setPixelSize(20);
        strip.setFont(font);
        strip.setCounts(117, 6, 160, 283);
        strip.setRateArea(QRect(752, 10, 257, 33), 920);
        QCOMPARE(strip.rateRect(), QRect(920, 10, 89, 33));
        // Squeezed by a long count, the text shrinks into what is left.
        strip.setRateArea(QRect(752, 10, 257, 33), 970);
        const ShadedTextRenderer text(
            strip.rateText(), strip.font(), Qt::AlignRight, Qt::black, Qt::black);
        QVERIFY(text.textSize().width() > 39);
        QVERIFY(text.textRect(strip.rateRect()).left() >= 970 - 0.5);
        QVERIFY(text.fittedFont(strip.rateRect()).pixelSize() < 20);
    }

    void unchangedCountsCostNothing()
    {
        ProportionStrip strip;
        strip.resize(400, 48);
        strip.setBarRect(QRect(0, 0, 400, 6));
        strip.setCounts(1, 2, 3, 6);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        PaintCounter counter;
        strip.installEventFilter(&counter);
        strip.setCounts(1, 2, 3, 6);
        QTest::qWait(50);
        QCOMPARE(counter.paints, 0);
        strip.setCounts(2, 2, 2, 6);
        QTRY_VERIFY(counter.paints > 0);
        QCOMPARE(strip.accessibleName(), QStringLiteral("到会率 33%"));
    }
};

QTEST_MAIN(TestProportionStrip)
#include "tst_proportionstrip.moc"
