// Tests of the station's fonts where a Chinese font is installed (fonts-noto-cjk on Debian):
// the board's texts are covered and nothing is reported.
#include "widgets/MessageBox.h"
#include "widgets/StationFont.h"

#include <QTest>

class TestStationFont : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }

    void chineseTextsCovered_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("the board's sample") << StationFont::chineseSample();
        QTest::newRow("rare characters of names") << QStringLiteral("王喆李堃陈镕");
        QTest::newRow("full-width digits") << QStringLiteral("０９：００");
        QTest::newRow("latin") << QStringLiteral("signin-board 1.0");
    }
    void chineseTextsCovered()
    {
        QFETCH(QString, text);
        QVERIFY(StationFont::covers(text));
    }

    void nothingReported()
    {
        MessageBox::clearHistory();
        QVERIFY(StationFont::missingChineseFontText().isEmpty());
        QVERIFY(!StationFont::reportIfMissing(nullptr));
        QVERIFY(MessageBox::history().isEmpty());
    }
};

QTEST_MAIN(TestStationFont)
#include "tst_stationfont.moc"
