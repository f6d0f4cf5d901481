// Tests of the person list window on an X server without a window manager (tests/board/with-xorg
// starts one): keys typed after a count's click go into its search, Escape closes it; it opens
// on the operator's screen, else over the board's lists, and follows its screen as RandR changes
// the outputs.
#include "board/ScreenFollower.h"
#include "demo/DemoDatabase.h"
#include "logic/layout/BoardLayout.h"
#include "logic/layout/ListWindowPlace.h"
#include "tests/support/FindChild.h"
#include "tests/support/StationWindows.h"
#include "tests/support/XServerTools.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

using XServerTools::text;
using XServerTools::xdotool;
using XServerTools::xrandr;

// Generous: each step goes through the X server and back.
constexpr int Wait = 20000;

// "DUMMY0 1920x1080+0+0 DUMMY1 1920x1080+1920+0": the screens as this program sees them.
QString screensNow()
{
    QStringList list;
    for (const QScreen* s : QGuiApplication::screens())
        list << s->name() + QLatin1Char(' ') + text(s->geometry());
    list.sort();
    return list.join(QLatin1Char(' '));
}

QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->name() == name)
            return s;
    }
    return nullptr;
}

// Where the X server has the window, through xdotool.
QRect serverGeometry(const QWidget& window)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"),
        { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
            QString::number(window.winId()) });
    p.waitForFinished(10000);
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    auto value = [&out](const char* key) {
        const QRegularExpression re(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(key)),
            QRegularExpression::MultilineOption);
        return re.match(out).captured(1).toInt();
    };
    return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
}

// The list window's place as the X server and this program see it, and its screen.
QString listPlace(const QWidget& list)
{
    const QScreen* screen = list.screen();
    return QStringLiteral("%1 %2 (server %3)")
        .arg(screen ? screen->name() : QStringLiteral("?"), text(list.frameGeometry()),
            text(serverGeometry(list)));
}

// The board's parts that stay in view under the list window, in global coordinates: the
// header, the strip under it, the counts row and the status bar, both lists' captions.
QList<QRect> keptInView(const QWidget& board)
{
    using E = BoardLayout::Element;
    const BoardLayout layout(board.size());
    const QPoint origin = board.geometry().topLeft();
    const QPoint central = layout.rect(E::CentralArea).topLeft();
    const QPoint absent = central + layout.rect(E::AbsentBlock).topLeft();
    const QPoint leave = central + layout.rect(E::LeaveBlock).topLeft();
    QList<QRect> kept { layout.rect(E::Header), layout.rect(E::BlankStrip),
        layout.rect(E::CountsRow), layout.rect(E::StatusBar),
        layout.rect(E::AbsentCaption).translated(absent),
        layout.rect(E::AbsentCount).translated(absent),
        layout.rect(E::LeaveCaption).translated(leave),
        layout.rect(E::LeaveCount).translated(leave) };
    for (QRect& r : kept)
        r.translate(origin);
    return kept;
}

} // namespace

class TestListWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        MessageBox::setUnattended(true);
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X server of tests/board/with-xorg");
        QVERIFY(m_demo.isValid());
        QString error;
        QVERIFY2(DemoDatabase::create(m_demo.path(), QDateTime::currentDateTime(), &error),
            qPrintable(error));
        m_previousDir = QDir::currentPath();
        QDir::setCurrent(m_demo.path());
        // The second output has no display of its own: it is given the modes it may take.
        for (const char* mode : { "1920x1080", "1280x720", "1016x741", "1024x768" })
            xrandr(QStringLiteral("--addmode DUMMY1 %1").arg(QLatin1String(mode)));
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
    void cleanupTestCase()
    {
        if (!m_previousDir.isEmpty())
            QDir::setCurrent(m_previousDir);
    }

    // The board fills its screen with the meeting selector holding the keyboard; a click on a
    // count opens the list window, and what the clerk types then goes into its search, not
    // into the selector. Escape closes it; the next count's click gives it the keys again.
    void keyboardAfterCountClick()
    {
        Station s;
        s.board.showFullScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&s.board));
        s.board.activateWindow();
        QComboBox* selector = child<QComboBox>(s.board, "CBName");
        selector->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&s.board, Wait));

        for (const char* count : { "LB_WDRS", "LB_YDRS" }) {
            QTest::mouseClick(child<QWidget>(s.board, count), Qt::LeftButton);
            QVERIFY(QTest::qWaitForWindowExposed(&s.list, Wait));
            QVERIFY(QTest::qWaitForWindowActive(&s.list, Wait));
            QString failed = xdotool({ QStringLiteral("type"), QStringLiteral("--delay"),
                QStringLiteral("30"), QStringLiteral("00z") });
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            QVERIFY2(QTest::qWaitFor(
                         [&] { return s.list.EdSearch->text() == QLatin1String("00z"); }, Wait),
                qPrintable(s.list.EdSearch->text()));
            // The selector fills with the meetings meanwhile; the keys are not in it.
            QVERIFY2(!selector->currentText().contains(QLatin1String("00z")),
                qPrintable(selector->currentText()));
            failed = xdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            QVERIFY2(QTest::qWaitFor([&] { return !s.list.isVisible(); }, Wait), count);
        }
    }

    // Two displays: the list opens on the one without the board, centred, whole on it; that
    // display unplugged, the window moves onto the board's, over its lists; closed and opened
    // again, it opens there.
    void opensOnOperatorScreen()
    {
        const QString failed
            = xrandr(QStringLiteral("--output DUMMY1 --mode 1280x720 --right-of DUMMY0"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY2(QTest::qWaitFor([] { return QGuiApplication::screens().size() == 2; }, Wait),
            qPrintable(screensNow()));
        Station s;
        ScreenFollower follower(s.board, QString());
        showBoard(s.board, screenNamed(QStringLiteral("DUMMY0")));

        QTest::mouseClick(child<QWidget>(s.board, "LB_WDRS"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(&s.list, Wait));
        const QRect second(1920, 0, 1280, 720);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return s.list.screen()->name() == QLatin1String("DUMMY1")
                             && second.contains(serverGeometry(s.list));
                     },
                     Wait),
            qPrintable(listPlace(s.list)));
        const QRect frame = s.list.frameGeometry();
        QVERIFY2(qAbs((frame.left() - second.left()) - (second.right() - frame.right())) <= 1,
            qPrintable(listPlace(s.list)));
        QCOMPARE(s.list.typeScale(), BoardLayout(second.size()).scale());

        // Unplugged: the whole window on the board's display, over its lists.
        QString off = xrandr(QStringLiteral("--output DUMMY1 --off"));
        QVERIFY2(off.isEmpty(), qPrintable(off));
        const auto overLists = [&] {
            const QRect room = ListWindowPlace::boardRoom(s.board.size())
                                   .translated(s.board.geometry().topLeft());
            return room.contains(serverGeometry(s.list)) && room.contains(s.list.frameGeometry());
        };
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return QGuiApplication::screens().size() == 1 && s.list.isVisible()
                             && overLists();
                     },
                     Wait),
            qPrintable(listPlace(s.list) + QLatin1Char(' ') + screensNow()));
        QCOMPARE(s.list.typeScale(), BoardLayout(s.board.size()).scale());

        // Plugged in again while the window is closed: a click on a count opens it there.
        s.list.close();
        off = xrandr(QStringLiteral("--output DUMMY1 --mode 1280x720 --right-of DUMMY0"));
        QVERIFY2(off.isEmpty(), qPrintable(off));
        QVERIFY2(QTest::qWaitFor([] { return QGuiApplication::screens().size() == 2; }, Wait),
            qPrintable(screensNow()));
        QTest::mouseClick(child<QWidget>(s.board, "LB_YDRS"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(&s.list, Wait));
        QVERIFY2(QTest::qWaitFor([&] { return second.contains(serverGeometry(s.list)); }, Wait),
            qPrintable(listPlace(s.list)));
    }

    // One display: the window over the board's lists leaves the header, the counts row and
    // the captions in view at the board's design size, and stays whole on the display when it
    // becomes smaller under the open window; closed and reopened, it is placed again.
    void overTheBoard_data()
    {
        QTest::addColumn<QString>("mode"); // the display's mode when the window opens
        QTest::addColumn<QString>("then"); // the mode it changes to while the window is open
        QTest::newRow("1016x741") << "1016x741" << QString();
        QTest::newRow("1920x1080 -> 1024x768") << "1920x1080"
                                               << "1024x768";
        QTest::newRow("1024x768 -> 1016x741") << "1024x768"
                                              << "1016x741";
    }
    void overTheBoard()
    {
        QFETCH(QString, mode);
        QFETCH(QString, then);
        QString failed = xrandr(QStringLiteral("--output DUMMY0 --mode ") + mode);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString size = mode + QStringLiteral("+0+0");
        QVERIFY2(QTest::qWaitFor([&] { return screensNow() == "DUMMY0 " + size; }, Wait),
            qPrintable(screensNow()));
        Station s;
        ScreenFollower follower(s.board, QString());
        showBoard(s.board, screenNamed(QStringLiteral("DUMMY0")));

        QTest::mouseClick(child<QWidget>(s.board, "LB_WDRS"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(&s.list, Wait));
        for (int step = 0; step < (then.isEmpty() ? 2 : 3); ++step) {
            if (step == 1 && !then.isEmpty()) {
                failed = xrandr(QStringLiteral("--output DUMMY0 --mode ") + then);
                QVERIFY2(failed.isEmpty(), qPrintable(failed));
            }
            if (step == 2 || (step == 1 && then.isEmpty())) {
                // Closed and opened again by a count's click.
                s.list.close();
                QTest::mouseClick(child<QWidget>(s.board, "LB_YDRS"), Qt::LeftButton);
                QVERIFY(QTest::qWaitForWindowExposed(&s.list, Wait));
            }
            const QString shown = (step == 0 || then.isEmpty() ? mode : then);
            const auto placed = [&] {
                const QRect screen = s.list.screen()->geometry();
                const QRect server = serverGeometry(s.list);
                if (s.board.geometry() != screen || text(screen) != shown + "+0+0"
                    || !screen.contains(server) || !screen.contains(s.list.frameGeometry())
                    || s.list.typeScale() != BoardLayout(s.board.size()).scale())
                    return false;
                for (const QRect& kept : keptInView(s.board)) {
                    if (server.intersects(kept))
                        return false;
                }
                return true;
            };
            QVERIFY2(QTest::qWaitFor(placed, Wait),
                qPrintable(QStringLiteral("at %1: the list %2, the board %3")
                               .arg(shown, listPlace(s.list), text(s.board.geometry()))));
            // Not shrunk to nothing: its rows, the buttons and the status line in view.
            QVERIFY(s.list.height() >= s.list.sizeForRows(3).height());
            const QWidget* button = child<QWidget>(s.list, "Button1");
            QVERIFY(
                s.list.rect().contains(QRect(button->mapTo(&s.list, QPoint()), button->size())));
        }
    }

private:
    // Puts the board on its screen and fills it, as the program does.
    static void showBoard(QWidget& board, QScreen* screen)
    {
        QVERIFY(screen);
        board.winId();
        board.windowHandle()->setScreen(screen);
        board.setGeometry(screen->geometry());
        board.showFullScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
    }

    QTemporaryDir m_demo;
    QString m_previousDir;
};

QTEST_MAIN(TestListWindow)
#include "tst_listwindow.moc"
