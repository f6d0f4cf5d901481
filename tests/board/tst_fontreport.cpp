// Tests of the font report, in three runs of its ctest registration (STATION_TEST_FONT): a
// Chinese font that lacks 镕 喆 堃 beside DejaVu ("lacking", the font cut at build time and added
// as an application font), the installed Noto CJK fonts ("whole") and DejaVu only ("none").
// The board shows a meeting whose people's names hold those characters: with the lacking font no
// box comes and the status line names the characters and the names for a minute, after any
// fault marker; with the whole fonts nothing is reported; without a Chinese font the start's box
// says so as before and no line repeats it.
#include "board/Unit1.h"
#include "data/StationLog.h"
#include "logic/layout/BoardLayout.h"
#include "logic/people/FontGaps.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/BoxThreadWatch.h"
#include "widgets/GlyphCoverage.h"
#include "widgets/StationFont.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextLayout>

using namespace BoardDriver;

namespace {

enum class Fonts { Lacking, Whole, None };

Fonts fontsOfRun()
{
    const QByteArray which = qgetenv("STATION_TEST_FONT");
    if (which == "whole")
        return Fonts::Whole;
    if (which == "none")
        return Fonts::None;
    return Fonts::Lacking;
}

const QString Lacking = QStringLiteral("镕喆堃");

// What the text engine draws for the text in the font: false when one of its glyphs is the box
// of a missing glyph (glyph 0), from whichever font of the fallbacks drew it.
bool drawnWithoutBox(const QFont& font, const QString& text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (glyphs.contains(0u))
            return false;
    }
    return true;
}

// The log lines of the font category, collected while a test function runs.
QStringList fontLog;
QtMessageHandler previousHandler = nullptr;
void collectFontLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == lcStationFont().categoryName())
        fontLog << text;
    previousHandler(type, context, text);
}

// The font line's parts: its characters and the names it gives before the count.
struct FontLine
{
    QSet<QString> characters;
    QStringList names;
    int people = 0;
};
bool parseFontLine(const QString& line, FontLine* parsed)
{
    static const QRegularExpression form(QStringLiteral(
        "^字体缺字：(U\\+[0-9A-F]{4,5}(?: U\\+[0-9A-F]{4,5})*)"
        "（([^、（）等]+(?:、[^、（）等]+)?)(?:等 (\\d+) 人)?的姓名无法完整显示）$"));
    const QRegularExpressionMatch m = form.match(line);
    if (!m.hasMatch())
        return false;
    const QStringList characters = m.captured(1).split(QLatin1Char(' '));
    parsed->characters = QSet<QString>(characters.begin(), characters.end());
    parsed->names = m.captured(2).split(QStringLiteral("、"));
    parsed->people = m.captured(3).isEmpty() ? int(parsed->names.size()) : m.captured(3).toInt();
    return true;
}

} // namespace

class TestFontReport : public QObject
{
    Q_OBJECT

    // Held by the test object: it sees every box of the run.
    BoxThreadWatch m_boxes;

private slots:
    void initTestCase()
    {
        MessageBox::setUnattended(true);
        if (fontsOfRun() != Fonts::Whole && !qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
            QSKIP("runs with the fontconfig setup of its ctest registration (no Chinese font)");
        if (fontsOfRun() == Fonts::Lacking)
            QVERIFY(QFontDatabase::addApplicationFont(QStringLiteral(STATION_LACKING_FONT)) >= 0);
        previousHandler = qInstallMessageHandler(collectFontLog);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(previousHandler);
        QCOMPARE(m_boxes.offGuiThread(), QStringList());
    }
    void init() { fontLog.clear(); }

    // The check the report makes agrees with what the text engine draws, character by
    // character, in each face that shows names: a character it calls missing is drawn as a
    // box, one it calls shown is drawn from some font.
    void checkPredictsTheBox_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<bool>("shown");
        const Fonts fonts = fontsOfRun();
        for (const QChar c : Lacking)
            QTest::newRow(qPrintable(QStringLiteral("name's ") + c))
                << QString(c) << (fonts == Fonts::Whole);
        for (const QString& c : { QStringLiteral("陈"), QStringLiteral("王"), QStringLiteral("会"),
                 QStringLiteral("０"), QStringLiteral("：") })
            QTest::newRow(qPrintable(QStringLiteral("common ") + c)) << c << (fonts != Fonts::None);
        QTest::newRow("latin") << QStringLiteral("A") << true;
    }
    void checkPredictsTheBox()
    {
        QFETCH(QString, character);
        QFETCH(bool, shown);
        const char32_t c = character.toUcs4().at(0);
        for (const QFont& font : StationFont::nameFonts()) {
            QCOMPARE(GlyphCoverage::shows(font, c), shown);
            QCOMPARE(drawnWithoutBox(font, character), shown);
        }
        GlyphCoverage coverage;
        QCOMPARE(coverage.shows(c), shown);
        QCOMPARE(coverage.shows(c), shown); // the second answer, remembered
    }

    // The board with a meeting whose names hold the three characters (one of them twice, in
    // people of the absent, arrived and leave lists) and one name without them.
    void boardReport()
    {
        STATION_SETUP_DB_FOR(db, TestDatabase::Backend::SQLite, AttendanceSchema::Keys::Varying);
        const QDate day = QDate::currentDate();
        QVERIFY(db.addMeeting(17, QStringLiteral("年度总结大会"), day, QStringLiteral("00:01"),
            QStringLiteral("23:59"), QStringLiteral("00:00"), QStringLiteral("大礼堂"), QString(),
            6));
        QVERIFY(db.addDevice(6, 3));
        const struct
        {
            const char* gh;
            QString name;
            bool away;
            bool arrived;
        } people[] = {
            { "001", QStringLiteral("陈镕"), false, true },
            { "002", QStringLiteral("王喆"), false, false },
            { "003", QStringLiteral("李堃"), true, false },
            { "004", QStringLiteral("张三"), false, false },
            { "005", QStringLiteral("刘镕"), false, false },
        };
        for (const auto& p : people) {
            QVERIFY(db.addEmployee(QLatin1String(p.gh), p.name, QStringLiteral("办公室")));
            QVERIFY(db.addAttendee(17, QLatin1String(p.gh), p.away));
            if (p.arrived)
                QVERIFY(db.addSwipe(QLatin1String(p.gh), QDateTime(day, QTime(0, 30)), 3));
        }

        TForm1 board;
        board.show();
        // As the start does once the board is up: the box only without a Chinese font.
        const int boxesBefore = m_boxes.count();
        const bool boxed = StationFont::reportIfMissing(&board);
        QCOMPARE(boxed, fontsOfRun() == Fonts::None);
        QCOMPARE(m_boxes.count(), boxesBefore + (boxed ? 1 : 0));
        MessageBox::clearHistory();
        QVERIFY(openMeeting(board, 17));
        // The board's clock from here on: inside the window, moved by the test.
        const QDateTime base = clockInsideWindow(board);
        qint64 seconds = 0;
        board.setClock([&base, &seconds] { return base.addSecs(seconds); });
        QVERIFY(runTally(board));
        QCOMPARE(labelText(board, "LB_SDRS"), QStringLiteral("实到人数：1"));
        QCOMPARE(labelText(board, "LB_GCRS"), QStringLiteral("公出请假：1"));

        if (fontsOfRun() != Fonts::Lacking) {
            // Nothing to report, or the box said it all: the status line keeps its words.
            QCOMPARE(labelText(board, "Label4"), signInWords(board));
            QCOMPARE(fontLog, QStringList());
            QCOMPARE(m_boxes.count(), boxesBefore + (boxed ? 1 : 0));
            return;
        }

        // The line names the three characters and the people, two by name and the count.
        FontLine line;
        const QString shown = labelText(board, "Label4");
        QVERIFY2(parseFontLine(shown, &line), qPrintable(shown));
        QCOMPARE(line.characters,
            QSet<QString>(
                { QStringLiteral("U+9555"), QStringLiteral("U+5586"), QStringLiteral("U+5803") }));
        QCOMPARE(line.people, 4);
        QCOMPARE(line.names.size(), FontGaps::NamedInLine);
        // The names with a box for each missing character, which the line cannot draw either.
        const QSet<QString> holders { QStringLiteral("陈□"), QStringLiteral("王□"),
            QStringLiteral("李□"), QStringLiteral("刘□") };
        for (const QString& name : std::as_const(line.names))
            QVERIFY2(holders.contains(name), qPrintable(name));
        QVERIFY(line.names.at(0) != line.names.at(1));
        // The line takes the mode's place too while it shows.
        const ShadedLabel* mode = child<ShadedLabel>(board, "Label5");
        const int narrow = BoardLayout(board.size()).rect(BoardLayout::Element::Status).width();
        QVERIFY(!mode->isVisible());
        QVERIFY(child<ShadedLabel>(board, "Label4")->width() > narrow);
        // One log line for the set, with every person and number.
        QCOMPARE(fontLog.size(), 1);
        const QStringList parts { QStringLiteral("U+9555"), QStringLiteral("U+5586"),
            QStringLiteral("U+5803"), QStringLiteral("陈镕 (001)"), QStringLiteral("王喆 (002)"),
            QStringLiteral("李堃 (003)"), QStringLiteral("刘镕 (005)") };
        for (const QString& piece : parts)
            QVERIFY2(fontLog.at(0).contains(piece), qPrintable(fontLog.at(0)));
        QVERIFY(!fontLog.at(0).contains(QStringLiteral("张三")));

        // Further tallies of the same set log nothing more; the line stays within its minute.
        seconds = 30;
        QVERIFY(runTally(board));
        QVERIFY(runTally(board));
        QCOMPARE(fontLog.size(), 1);
        QCOMPARE(labelText(board, "Label4"), shown);

        // A fault marker goes first; the line waits for it and its minute stands still.
        QVERIFY(db.exec(QStringLiteral("drop table T_KQ_SJCJ")));
        QVERIFY(runTally(board));
        QCOMPARE(labelText(board, "Label4"), staleMarker(board, QStringLiteral("数据读取失败")));
        seconds = 600;
        board.Timer1Timer();
        QVERIFY(settle(board));
        QCOMPARE(labelText(board, "Label4"), staleMarker(board, QStringLiteral("数据读取失败")));
        for (const QString& sql :
            AttendanceSchema::createStatements(AttendanceSchema::Dialect::SQLite)) {
            if (sql.startsWith(QStringLiteral("create table T_KQ_SJCJ "))
                || sql.contains(QStringLiteral(" on T_KQ_SJCJ (")))
                QVERIFY(db.exec(sql));
        }
        QVERIFY(db.addSwipe(QStringLiteral("001"), QDateTime(day, QTime(0, 30)), 3));
        QVERIFY(runTally(board));
        QCOMPARE(labelText(board, "Label4"), shown);
        QCOMPARE(fontLog.size(), 1);

        // 30 seconds of its minute are left: they run, then the sign-in window's words return.
        seconds = 620;
        board.Timer1Timer();
        QVERIFY(settle(board));
        QCOMPARE(labelText(board, "Label4"), shown);
        seconds = 630;
        board.Timer1Timer();
        QVERIFY(settle(board));
        QCOMPARE(labelText(board, "Label4"), signInWords(board));
        QVERIFY(mode->isVisible());
        QCOMPARE(child<ShadedLabel>(board, "Label4")->width(), narrow);
        QVERIFY(runTally(board));
        QCOMPARE(labelText(board, "Label4"), signInWords(board));
        QCOMPARE(fontLog.size(), 1);
        QCOMPARE(m_boxes.count(), boxesBefore);
    }
};

QTEST_MAIN(TestFontReport)
#include "tst_fontreport.moc"
