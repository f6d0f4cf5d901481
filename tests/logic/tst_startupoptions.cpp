// Tests of the board's command line and of the meeting it selects by itself at start.
#include "data/RowSet.h"
#include "logic/session/StartupMeeting.h"
#include "logic/start/StartupOptions.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

struct Meeting
{
    int hybh;
    QDate date;
    const char* start;
    const char* end;
    const char* lead;
};

// A catalogue in the selector's order, highest number first.
void fillCatalogue(RowSet& set, const QList<Meeting>& meetings)
{
    set.createInMemory({ { QStringLiteral("HYBH") }, { QStringLiteral("RQ") },
        { QStringLiteral("KSSJ") }, { QStringLiteral("JSSJ") }, { QStringLiteral("FSJ") } });
    for (const Meeting& m : meetings)
        set.appendValues({ m.hybh, QDateTime(m.date, QTime(0, 0)), QString::fromLatin1(m.start),
            QString::fromLatin1(m.end), QString::fromLatin1(m.lead) });
}

} // namespace

Q_DECLARE_METATYPE(QList<Meeting>)

class TestStartupOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("signin-board"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    }

    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("meeting"); // when the row passes --meeting
        QTest::addColumn<bool>("today");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("textHas");
        using A = StartupOptions::Action;
        QTest::newRow("nothing") << QStringList {} << int(A::Run) << 0 << 0 << false << QString()
                                 << QString();
        QTest::newRow("meeting") << QStringList { "--meeting", "17" } << int(A::Run) << 0 << 17
                                 << false << QString() << QString();
        QTest::newRow("meeting=") << QStringList { "--meeting=12" } << int(A::Run) << 0 << 12
                                  << false << QString() << QString();
        QTest::newRow("today on a screen")
            << QStringList { "--today", "--screen", "HDMI-1" } << int(A::Run) << 0 << 0 << true
            << "HDMI-1" << QString();
        QTest::newRow("help") << QStringList { "--help" } << int(A::Help) << 0 << 0 << false
                              << QString() << "--meeting N";
        QTest::newRow("help wins") << QStringList { "--meeting", "x", "-h" } << int(A::Help) << 0
                                   << 0 << false << QString() << "--today";
        QTest::newRow("version") << QStringList { "--version" } << int(A::Version) << 0 << 0
                                 << false << QString() << "signin-board 1.0";
        QTest::newRow("unknown option") << QStringList { "--bogus" } << int(A::Error) << 2 << 0
                                        << false << QString() << "未知的选项：--bogus";
        QTest::newRow("missing value") << QStringList { "--meeting" } << int(A::Error) << 2 << 0
                                       << false << QString() << "选项 --meeting 缺少取值";
        QTest::newRow("missing screen") << QStringList { "--today", "--screen" } << int(A::Error)
                                        << 2 << 0 << false << QString() << "选项 --screen 缺少取值";
        QTest::newRow("not a number") << QStringList { "--meeting", "12a" } << int(A::Error) << 2
                                      << 0 << false << QString() << "“12a”不是有效的会议编号";
        // Any integer the register may hold is a meeting number.
        QTest::newRow("zero") << QStringList { "--meeting", "0" } << int(A::Run) << 0 << 0 << false
                              << QString() << QString();
        QTest::newRow("negative") << QStringList { "--meeting", "-1" } << int(A::Run) << 0 << -1
                                  << false << QString() << QString();
        QTest::newRow("negative=") << QStringList { "--meeting=-17" } << int(A::Run) << 0 << -17
                                   << false << QString() << QString();
        QTest::newRow("zero with today")
            << QStringList { "--meeting", "0", "--today" } << int(A::Error) << 2 << 0 << true
            << QString() << "只能用其中一个";
        QTest::newRow("past the integers")
            << QStringList { "--meeting", "99999999999" } << int(A::Error) << 2 << 0 << false
            << QString() << "“99999999999”不是有效的会议编号";
        QTest::newRow("both choices")
            << QStringList { "--meeting", "3", "--today" } << int(A::Error) << 2 << 3 << true
            << QString() << "只能用其中一个";
        QTest::newRow("stray argument") << QStringList { "17" } << int(A::Error) << 2 << 0 << false
                                        << QString() << "多余的参数：17";
        QTest::newRow("empty screen") << QStringList { "--screen", " " } << int(A::Error) << 2 << 0
                                      << false << QString() << "--screen";
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(int, exitCode);
        QFETCH(QString, textHas);
        const StartupOptions options
            = StartupOptions::parse(QStringList { "signin-board" } + arguments);
        QCOMPARE(int(options.action), action);
        QCOMPARE(options.exitCode(), exitCode);
        QVERIFY2(options.text.contains(textHas), qPrintable(options.text));
        if (options.action == StartupOptions::Action::Run) {
            QFETCH(int, meeting);
            QFETCH(bool, today);
            QFETCH(QString, screen);
            QCOMPARE(options.meeting.has_value(), arguments.join(' ').contains("--meeting"));
            if (options.meeting)
                QCOMPARE(*options.meeting, meeting);
            QCOMPARE(options.today, today);
            QCOMPARE(options.screen, screen);
        }
    }

    // The help is all Chinese: its headings, and a Chinese description on the line of every
    // option. Left of the option names, the program's name and the data link's file name, no
    // Latin word remains (QCommandLineParser's own text says "Usage", "Options", "Displays").
    void helpIsChinese_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::newRow("--help") << "--help";
        QTest::newRow("-h") << "-h";
    }
    void helpIsChinese()
    {
        QFETCH(QString, asked);
        const StartupOptions options = StartupOptions::parse({ "signin-board", asked });
        QCOMPARE(options.action, StartupOptions::Action::Help);
        const QString& text = options.text;
        QVERIFY2(text.startsWith(QStringLiteral("用法：signin-board ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\n选项：\n")), qPrintable(text));
        const QStringList lines = text.split(QLatin1Char('\n'));
        const QStringList names { "--meeting N", "--today", "--screen 名称|N", "-h, --help",
            "-v, --version" };
        // Where each description starts on a console, CJK characters two columns wide.
        QSet<int> columns;
        for (const QString& name : names) {
            const QString start = QStringLiteral("  ") + name + QStringLiteral("  ");
            const auto line = std::find_if(lines.begin(), lines.end(),
                [&start](const QString& l) { return l.startsWith(start); });
            QVERIFY2(line != lines.end(), qPrintable(name + QLatin1Char('\n') + text));
            const QString description = line->mid(start.size()).trimmed();
            QVERIFY2(description.contains(QRegularExpression(QStringLiteral("\\p{Han}{2}"))),
                qPrintable(*line));
            int column = 0;
            for (const QChar c : line->left(line->indexOf(description)))
                column += c.unicode() >= 0x1100 ? 2 : 1;
            columns.insert(column);
        }
        QCOMPARE(columns.size(), 1);
        QString rest = text;
        for (const char* allowed : { "signin-board", "ado.udl", "--meeting", "--today", "--screen",
                 "--help", "--version", "-h", "-v" })
            rest.remove(QString::fromLatin1(allowed));
        const QRegularExpressionMatch word
            = QRegularExpression(QStringLiteral("[A-Za-z]{2,}")).match(rest);
        QVERIFY2(!word.hasMatch(), qPrintable(word.captured() + QLatin1Char('\n') + text));
    }

    void chooseScreen_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<int>("index");
        QTest::newRow("largest by default") << QString() << 1;
        QTest::newRow("by number") << "3" << 2;
        QTest::newRow("by name, any case") << "hdmi-1" << 0;
        QTest::newRow("number past the end") << "4" << -1;
        QTest::newRow("number zero") << "0" << -1;
        QTest::newRow("unknown name") << "VGA-9" << -1;
    }
    void chooseScreen()
    {
        QFETCH(QString, wanted);
        QFETCH(int, index);
        const QList<ScreenInfo> screens = { { "HDMI-1", QSize(1920, 1080) },
            { "DP-2", QSize(2560, 1440) }, { "eDP-1", QSize(2560, 1440) } };
        QCOMPARE(StartupOptions::chooseScreen(screens, wanted), index);
        if (index < 0)
            QVERIFY(StartupOptions::unknownScreenText(screens, wanted)
                        .contains(QStringLiteral("2 DP-2 (2560×1440)")));
    }

    void todaysMeeting_data()
    {
        QTest::addColumn<QList<Meeting>>("meetings");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("row");
        const QDate d(2026, 5, 20);
        const QDateTime ten(d, QTime(10, 0));
        QTest::newRow("in its window") << QList<Meeting> { { 9, d, "14:00", "16:00", "00:30" },
            { 8, d, "09:30", "11:00", "00:30" }, { 7, d.addDays(-1), "09:00", "12:00", "" } }
                                       << ten << 1;
        QTest::newRow("lead time opens the window")
            << QList<Meeting> { { 8, d, "10:20", "11:00", "00:30" } } << ten << 0;
        QTest::newRow("latest start of two running") << QList<Meeting> {
            { 9, d, "08:00", "12:00", "00:00" }, { 8, d, "09:45", "10:30", "00:00" }
        } << ten << 1;
        QTest::newRow("window end included")
            << QList<Meeting> { { 8, d, "09:00", "10:00", "00:00" } } << ten << 0;
        QTest::newRow("else today's next") << QList<Meeting> { { 9, d, "16:00", "17:00", "00:10" },
            { 8, d, "08:00", "09:00", "00:10" }, { 7, d, "14:00", "15:00", "00:10" } }
                                           << ten << 2;
        QTest::newRow("another day's meeting is not today's")
            << QList<Meeting> { { 9, d.addDays(1), "09:00", "12:00", "00:30" },
                   { 8, d.addDays(-1), "09:00", "12:00", "00:30" } }
            << ten << -1;
        QTest::newRow("times that cannot be read are passed over") << QList<Meeting> {
            { 9, d, "9点", "12:00", "00:30" }, { 8, d, "11:00", "12:00", "00:30" }
        } << ten << 1;
        QTest::newRow("empty register") << QList<Meeting> {} << ten << -1;
    }
    void todaysMeeting()
    {
        QFETCH(QList<Meeting>, meetings);
        QFETCH(QDateTime, now);
        QFETCH(int, row);
        RowSet catalogue;
        fillCatalogue(catalogue, meetings);
        QCOMPARE(StartupMeeting::today().find(catalogue, now), row);
    }

    void meetingByNumber()
    {
        RowSet catalogue;
        const QDate d(2026, 5, 20);
        fillCatalogue(catalogue,
            { { 17, d, "09:00", "10:00", "" }, { 12, d, "09:00", "10:00", "" },
                { 5, d, "09:00", "10:00", "" } });
        QCOMPARE(StartupMeeting::number(12).find(catalogue, {}), 1);
        QCOMPARE(StartupMeeting::number(5).find(catalogue, {}), 2);
        QCOMPARE(StartupMeeting::number(99).find(catalogue, {}), -1);
        QCOMPARE(StartupMeeting().find(catalogue, {}), -1);
        RowSet closed;
        QCOMPARE(StartupMeeting::number(12).find(closed, {}), -1);
    }
};

QTEST_GUILESS_MAIN(TestStartupOptions)
#include "tst_startupoptions.moc"
