// Tests of the start without a Chinese font: registered with a fontconfig setup that holds
// DejaVu only, the report says so in a line readable with that font, and the board still comes up.
#include "board/Unit1.h"
#include "tests/support/BoardDriver.h"
#include "widgets/ErrorReport.h"
#include "widgets/MessageBox.h"
#include "widgets/StationFont.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace BoardDriver;

class TestMissingFont : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        MessageBox::setUnattended(true);
        if (!qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
            QSKIP("runs with the fontconfig setup of its ctest registration (no Chinese font)");
    }

    void noFontCoversTheBoardsTexts()
    {
        QVERIFY(!StationFont::covers(StationFont::chineseSample()));
        QVERIFY(!StationFont::covers(QStringLiteral("会议")));
        // Latin text still has a font.
        QVERIFY(StationFont::covers(QStringLiteral("fonts-noto-cjk")));
    }

    void reportedAndTheBoardStarts()
    {
        // A folder without ado.udl: the board comes up without a database.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        TForm1 board;
        board.show();
        QVERIFY(settle(board));
        QDir::setCurrent(previous);
        MessageBox::clearHistory();

        const QString text = StationFont::missingChineseFontText();
        const QString english = text.section(QLatin1Char('\n'), 0, 0);
        QCOMPARE(english,
            QStringLiteral(
                "No font for Chinese text is installed; on Debian install fonts-noto-cjk."));
        QVERIFY(StationFont::covers(english));
        const QString chinese = text.section(QLatin1Char('\n'), 1);
        QVERIFY2(chinese.contains(QStringLiteral("中文的字体")), qPrintable(chinese));

        QVERIFY(StationFont::reportIfMissing(&board));
        QCOMPARE(MessageBox::history().size(), 1);
        const MessageBox::Shown shown = MessageBox::history().at(0);
        QCOMPARE(shown.icon, QMessageBox::Critical);
        QCOMPARE(shown.title, ErrorReport::caption());
        QCOMPARE(shown.text, ErrorReport::messageText(text));
        QVERIFY(shown.text.startsWith(english + QLatin1Char('\n')));
        QVERIFY(board.isVisible());
    }
};

QTEST_MAIN(TestMissingFont)
#include "tst_missingfont.moc"
