// Tests of the board following its screen on an X server whose outputs RandR changes
// (tests/board/with-xorg starts one): the mode changed under the running program, the board's
// display unplugged and plugged in again, a second display added and removed, --screen's
// display coming back.
#include "board/ScreenFollower.h"
#include "board/Unit1.h"
#include "demo/DemoDatabase.h"
#include "logic/layout/BoardLayout.h"
#include "logic/start/StartupOptions.h"
#include "tests/support/FindChild.h"
#include "tests/support/XServerTools.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

using E = BoardLayout::Element;

namespace {

using XServerTools::text;
using XServerTools::xrandr;

// Generous: a step is a RandR request, the server's events and the board laid out again.
constexpr int Wait = 20000;

// What the server says of its monitors, for a failure's message.
QString serverMonitors()
{
    QProcess p;
    p.start(QStringLiteral("xrandr"), { QStringLiteral("--listmonitors") });
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).simplified();
}

// "DUMMY0 1920x1080+0+0 DUMMY1 1280x720+1920+0": the screens as this program sees them.
QString screensNow()
{
    QStringList list;
    for (const QScreen* s : QGuiApplication::screens())
        list << s->name() + QLatin1Char(' ') + text(s->geometry());
    return list.join(QLatin1Char(' '));
}

// The names of the screens, sorted (the primary comes first in the system's order).
QStringList screenNames()
{
    QStringList names;
    for (const QScreen* s : QGuiApplication::screens())
        names << s->name();
    names.sort();
    return names;
}

// The screen the board fills and where, as "DUMMY1 1280x720+1920+0".
QString boardPlace(const QWidget& board)
{
    const QScreen* screen = board.screen();
    return (screen ? screen->name() : QStringLiteral("?")) + QLatin1Char(' ')
        + text(board.geometry());
}

// Where the server puts the program's visible window, through xdotool: "1280x720+0+0".
QString programWindow(qint64 pid)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(pid) });
    search.waitForFinished(10000);
    const QString id = QString::fromLatin1(search.readAllStandardOutput()).section('\n', 0, 0);
    if (id.isEmpty())
        return QString();
    QProcess geometry;
    geometry.start(QStringLiteral("xdotool"),
        { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id });
    geometry.waitForFinished(10000);
    const QString out = QString::fromLatin1(geometry.readAllStandardOutput());
    auto value = [&out](const char* key) {
        const QRegularExpression re(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
            QRegularExpression::MultilineOption);
        return re.match(out).captured(1);
    };
    return QStringLiteral("%1x%2+%3+%4")
        .arg(value("WIDTH"), value("HEIGHT"), value("X"), value("Y"));
}

} // namespace

class TestScreenFollow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        MessageBox::setUnattended(true);
        if (QGuiApplication::platformName() != QLatin1String("xcb")
            || !screenNames().contains(QStringLiteral("DUMMY0")))
            QSKIP("needs the X server of tests/board/with-xorg, whose outputs RandR changes");
        // The second output has no display of its own: it is given the modes it may take.
        for (const char* mode : { "1920x1080", "1280x720", "2560x1440" })
            xrandr(QStringLiteral("--addmode DUMMY1 %1").arg(QLatin1String(mode)));
        QVERIFY(m_demo.isValid());
        QString error;
        QVERIFY2(DemoDatabase::create(m_demo.path(), QDateTime::currentDateTime(), &error),
            qPrintable(error));
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_demo.path());
    }
    void cleanupTestCase()
    {
        if (!m_previousDir.isEmpty())
            QDir::setCurrent(m_previousDir);
    }
    // Every case starts from one display at 1920 x 1080.
    void init()
    {
        const QString failed = xrandr(
            QStringLiteral("--output DUMMY1 --off --output DUMMY0 --mode 1920x1080 --pos 0x0"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY2(QTest::qWaitFor(
                     [] { return screensNow() == QLatin1String("DUMMY0 1920x1080+0+0"); }, Wait),
            qPrintable(screensNow()));
    }

    // The program as a hall PC runs it: its display's mode changed twice.
    void programFillsItsScreenAfterModeChange()
    {
        QProcess board;
        board.setWorkingDirectory(m_demo.path());
        board.setProcessChannelMode(QProcess::ForwardedChannels);
        board.start(QStringLiteral(SIGNIN_BOARD), { QStringLiteral("--today") });
        QVERIFY2(board.waitForStarted(), qPrintable(board.errorString()));
        const qint64 pid = board.processId();
        for (const char* mode : { "", "1280x720", "1920x1080" }) {
            const QString size = *mode ? QLatin1String(mode) : QStringLiteral("1920x1080");
            if (*mode) {
                const QString failed
                    = xrandr(QStringLiteral("--output DUMMY0 --mode %1").arg(size));
                QVERIFY2(failed.isEmpty(), qPrintable(failed));
            }
            const QString expected = size + QStringLiteral("+0+0");
            QVERIFY2(QTest::qWaitFor([&] { return programWindow(pid) == expected; }, Wait),
                qPrintable(QStringLiteral("at %1 the window is %2").arg(size, programWindow(pid))));
            QCOMPARE(board.state(), QProcess::Running);
        }
        board.terminate();
        if (!board.waitForFinished(10000)) {
            board.kill();
            board.waitForFinished();
        }
    }

    // Each step is "xrandr arguments | the screens after it, sorted | where the board is then".
    void boardFollows_data()
    {
        QTest::addColumn<QString>("screen"); // --screen
        QTest::addColumn<QString>("start"); // xrandr arguments before the board starts
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("its mode changed")
            << QString() << QString()
            << QStringList { "--output DUMMY0 --mode 1280x720 | DUMMY0 | DUMMY0 1280x720+0+0",
                   "--output DUMMY0 --mode 2560x1440 | DUMMY0 | DUMMY0 2560x1440+0+0",
                   "--output DUMMY0 --mode 1920x1080 | DUMMY0 | DUMMY0 1920x1080+0+0" };
        // Unplugged, the only output keeps its screen; plugged in again it is a new one.
        QTest::newRow("its only display unplugged, another plugged in")
            << QString() << QString()
            << QStringList { "--output DUMMY0 --off | DUMMY0 | DUMMY0 1920x1080+0+0",
                   "--output DUMMY0 --mode 1280x720 | DUMMY0 | DUMMY0 1280x720+0+0" };
        // The larger display added moves nothing: the board is still on DUMMY0 when that
        // changes next.
        QTest::newRow("a larger display added")
            << QString() << QString()
            << QStringList {
                   "--output DUMMY1 --mode 2560x1440 --right-of DUMMY0 | DUMMY0 DUMMY1 | DUMMY0 "
                   "1920x1080+0+0",
                   "--output DUMMY0 --mode 1280x720 | DUMMY0 DUMMY1 | DUMMY0 1280x720+0+0",
               };
        QTest::newRow("its display gone and back, no --screen")
            << QString() << "--output DUMMY1 --mode 1280x720 --left-of DUMMY0"
            << QStringList { "--output DUMMY0 --off | DUMMY1 | DUMMY1 1280x720+0+0",
                   "--output DUMMY0 --mode 1920x1080 --right-of DUMMY1 | DUMMY0 DUMMY1 | DUMMY1 "
                   "1280x720+0+0",
                   "--output DUMMY1 --mode 1920x1080 | DUMMY0 DUMMY1 | DUMMY1 1920x1080+0+0" };
        QTest::newRow("--screen's display gone and back")
            << "DUMMY1"
            << "--output DUMMY1 --mode 1280x720 --right-of DUMMY0"
            << QStringList { "--output DUMMY1 --off | DUMMY0 | DUMMY0 1920x1080+0+0",
                   "--output DUMMY1 --mode 2560x1440 --right-of DUMMY0 | DUMMY0 DUMMY1 | DUMMY1 "
                   "2560x1440+1920+0" };
        QTest::newRow("--screen 2 gone and back")
            << "2"
            << "--output DUMMY1 --mode 1280x720 --right-of DUMMY0"
            << QStringList { "--output DUMMY1 --off | DUMMY0 | DUMMY0 1920x1080+0+0",
                   "--output DUMMY1 --mode 1280x720 --right-of DUMMY0 | DUMMY0 DUMMY1 | DUMMY1 "
                   "1280x720+1920+0" };
    }
    void boardFollows()
    {
        QFETCH(QString, screen);
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        if (!start.isEmpty()) {
            const QString failed = xrandr(start);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            QVERIFY2(QTest::qWaitFor([] { return screenNames().size() == 2; }, Wait),
                qPrintable(screensNow()));
        }

        // Placed as the program places it.
        TForm1 board;
        QList<ScreenInfo> infos;
        for (const QScreen* s : QGuiApplication::screens())
            infos << ScreenInfo { s->name(), s->geometry().size() };
        const int index = StartupOptions::chooseScreen(infos, screen);
        QVERIFY(index >= 0);
        QScreen* first = QGuiApplication::screens().at(index);
        board.winId();
        board.windowHandle()->setScreen(first);
        board.setGeometry(first->geometry());
        const ScreenFollower follower(board, screen);
        board.showFullScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&board));

        for (const QString& step : steps) {
            const QStringList part = step.split(QStringLiteral(" | "));
            QCOMPARE(part.size(), 3);
            const QString failed = xrandr(part.at(0));
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            const QString screens = part.at(1);
            const QString place = part.at(2);
            const bool followed = QTest::qWaitFor(
                [&] {
                    return screenNames().join(QLatin1Char(' ')) == screens
                        && boardPlace(board) == place;
                },
                Wait);
            QVERIFY2(followed,
                qPrintable(
                    QStringLiteral("after xrandr %1: screens %2, the board on %3; the server: %4")
                        .arg(part.at(0), screensNow(), boardPlace(board), serverMonitors())));
            QCOMPARE(follower.currentScreen(), place.section(QLatin1Char(' '), 0, 0));
            QVERIFY(board.isFullScreen());
            // Laid out again for the new size: the counts and the clock where the scaling
            // rules put them, inside the screen.
            const BoardLayout layout(board.size());
            QCOMPARE(child<QWidget>(board, "countsRow")->geometry(), layout.rect(E::CountsRow));
            QCOMPARE(child<QWidget>(board, "statusBar")->geometry(), layout.rect(E::StatusBar));
            QCOMPARE(child<QWidget>(board, "LB_GCRS")->geometry(), layout.rect(E::AwayCount));
            QCOMPARE(child<QWidget>(board, "LB_SJ")->geometry(), layout.rect(E::Clock));
            const QWidget* clock = child<QWidget>(board, "LB_SJ");
            QVERIFY(board.rect().contains(QRect(clock->mapTo(&board, QPoint()), clock->size())));
        }
    }

private:
    QTemporaryDir m_demo;
    QString m_previousDir;
};

QTEST_MAIN(TestScreenFollow)
#include "tst_screenfollow.moc"
