// Tests of StripPalette: the luminance and contrast maths against known values, the colour-blind
// simulations, and the strip's colours kept apart in every vision.
#include "widgets/StripPalette.h"

#include <QTest>

using StripPalette::Vision;

Q_DECLARE_METATYPE(StripPalette::Vision)

namespace {

const char* visionName(Vision vision)
{
    switch (vision) {
    case Vision::Normal:
        return "normal";
    case Vision::Deuteranopia:
        return "deuteranopia";
    case Vision::Protanopia:
        return "protanopia";
    }
    return "";
}

QString describe(const QColor& a, const QColor& b, Vision vision)
{
    return QStringLiteral("%1 / %2 in %3: %4:1")
        .arg(a.name(), b.name(), QLatin1String(visionName(vision)))
        .arg(StripPalette::contrast(a, b, vision), 0, 'f', 2);
}

} // namespace

class TestStripPalette : public QObject
{
    Q_OBJECT

private slots:
    void luminance_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<Vision>("vision");
        QTest::addColumn<double>("expected");
        QTest::newRow("white") << QColor(Qt::white) << Vision::Normal << 1.0;
        QTest::newRow("black") << QColor(Qt::black) << Vision::Normal << 0.0;
        // (128/255 + 0.055) / 1.055, to the power 2.4.
        QTest::newRow("mid grey") << QColor(0x80, 0x80, 0x80) << Vision::Normal << 0.2158605;
        // Below the knee of the curve the channel is divided by 12.92.
        QTest::newRow("dark grey") << QColor(10, 10, 10) << Vision::Normal << 10 / 255.0 / 12.92;
        QTest::newRow("red") << QColor(Qt::red) << Vision::Normal << 0.2126;
        QTest::newRow("green") << QColor(Qt::green) << Vision::Normal << 0.7152;
        QTest::newRow("blue") << QColor(Qt::blue) << Vision::Normal << 0.0722;
        // The first column of each matrix, weighted: a transposed matrix gives other values.
        QTest::newRow("red, protanopia")
            << QColor(Qt::red) << Vision::Protanopia << 0.2126 * 0.152286 + 0.7152 * 0.114503;
        QTest::newRow("red, deuteranopia")
            << QColor(Qt::red) << Vision::Deuteranopia << 0.2126 * 0.367322 + 0.7152 * 0.280085;
        QTest::newRow("green, deuteranopia")
            << QColor(Qt::green) << Vision::Deuteranopia
            << 0.2126 * 0.860646 + 0.7152 * 0.672501 + 0.0722 * 0.042940;
        // A negative result is clamped to no light at all.
        QTest::newRow("blue, protanopia")
            << QColor(Qt::blue) << Vision::Protanopia << 0.7152 * 0.099216 + 0.0722 * 1.0;
    }
    void luminance()
    {
        QFETCH(QColor, colour);
        QFETCH(Vision, vision);
        QFETCH(double, expected);
        QVERIFY2(std::abs(StripPalette::luminance(colour, vision) - expected) < 1e-5,
            qPrintable(QString::number(StripPalette::luminance(colour, vision), 'f', 7)));
    }

    void contrast_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("expected");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0x8E, 0x1B, 0x1B) << QColor(0x8E, 0x1B, 0x1B) << 1.0;
        // The grey commonly quoted as the lightest that passes 4.5:1 on white.
        QTest::newRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("white on #767676") << QColor(Qt::white) << QColor(0x76, 0x76, 0x76) << 4.54;
    }
    void contrast()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, expected);
        QVERIFY2(std::abs(StripPalette::contrast(a, b) - expected) < 0.005,
            qPrintable(describe(a, b, Vision::Normal)));
    }

    void greysStayGrey_data()
    {
        QTest::addColumn<QColor>("grey");
        QTest::addColumn<Vision>("vision");
        for (const QColor& grey : { QColor(Qt::white), QColor(Qt::black), QColor(0x80, 0x80, 0x80),
                 QColor(0x33, 0x33, 0x33) }) {
            for (Vision vision : StripPalette::visions()) {
                QTest::addRow("%s, %s", qPrintable(grey.name()), visionName(vision))
                    << grey << vision;
            }
        }
    }
    void greysStayGrey()
    {
        QFETCH(QColor, grey);
        QFETCH(Vision, vision);
        QCOMPARE(StripPalette::simulated(grey, vision), grey);
    }

    void colourBlindViewersLoseRedAgainstGreen()
    {
        // Pure red loses most of its light without red cones, and the simulations turn it
        // olive: its red and green channels close up.
        QVERIFY(StripPalette::luminance(Qt::red, Vision::Protanopia)
            < StripPalette::luminance(Qt::red) * 0.6);
        for (Vision vision : { Vision::Deuteranopia, Vision::Protanopia }) {
            const QColor seen = StripPalette::simulated(Qt::red, vision);
            QVERIFY2(seen.red() - seen.green() < 100, qPrintable(seen.name()));
        }
        // The strip's first colours, a green and a red of one brightness, fail the check in
        // every vision: what this palette replaces.
        const QColor oldGreen(0x2E, 0x9E, 0x44);
        const QColor oldRed(0xD0, 0x40, 0x40);
        for (Vision vision : StripPalette::visions())
            QVERIFY2(StripPalette::contrast(oldGreen, oldRed, vision) < 3.0,
                qPrintable(describe(oldGreen, oldRed, vision)));
    }

    void neighboursStayApart_data()
    {
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        QTest::addColumn<Vision>("vision");
        const QList<QColor> parts = StripPalette::parts();
        const char* names[] = { "arrived", "absent", "away" };
        for (Vision vision : StripPalette::visions()) {
            for (int i = 0; i + 1 < parts.size(); ++i) {
                QTest::addRow("%s | %s, %s", names[i], names[i + 1], visionName(vision))
                    << parts.at(i) << parts.at(i + 1) << vision;
            }
        }
    }
    void neighboursStayApart()
    {
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        QFETCH(Vision, vision);
        QVERIFY2(StripPalette::contrast(left, right, vision) >= 3.0,
            qPrintable(describe(left, right, vision)));
    }

    void partsStandOut_data()
    {
        QTest::addColumn<QColor>("part");
        QTest::addColumn<Vision>("vision");
        const char* names[] = { "arrived", "absent", "away" };
        const QList<QColor> parts = StripPalette::parts();
        for (Vision vision : StripPalette::visions()) {
            for (int i = 0; i < parts.size(); ++i)
                QTest::addRow("%s, %s", names[i], visionName(vision)) << parts.at(i) << vision;
        }
    }
    void partsStandOut()
    {
        QFETCH(QColor, part);
        QFETCH(Vision, vision);
        const QColor white(Qt::white);
        const QColor frame = StripPalette::outline();
        // The frame stands out from the white row, and each part from the white or the frame
        // around it.
        QVERIFY2(StripPalette::contrast(frame, white, vision) >= 3.0,
            qPrintable(describe(frame, white, vision)));
        QVERIFY2(StripPalette::contrast(part, white, vision) >= 3.0
                || StripPalette::contrast(part, frame, vision) >= 3.0,
            qPrintable(describe(part, white, vision) + QLatin1String(", ")
                + describe(part, frame, vision)));
        // Its count is text: 4.5:1.
        const QColor text = StripPalette::textOn(part);
        QVERIFY2(StripPalette::contrast(part, text, vision) >= 4.5,
            qPrintable(describe(part, text, vision)));
    }

    void coloursMeanWhatTheyShow()
    {
        // Arrived green, absent red, away amber: as the hall reads good, missing and away.
        const int arrived = StripPalette::arrived().hsvHue();
        const int absent = StripPalette::absent().hsvHue();
        const int away = StripPalette::away().hsvHue();
        QVERIFY2(arrived >= 90 && arrived <= 160, qPrintable(QString::number(arrived)));
        QVERIFY2(absent <= 10 || absent >= 350, qPrintable(QString::number(absent)));
        QVERIFY2(away >= 30 && away <= 50, qPrintable(QString::number(away)));
        for (const QColor& c : StripPalette::parts())
            QVERIFY2(c.hsvSaturation() > 90, qPrintable(c.name()));
    }
};

QTEST_MAIN(TestStripPalette)
#include "tst_strippalette.moc"
