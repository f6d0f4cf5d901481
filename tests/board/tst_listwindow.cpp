// Tests of the person list window on an X server without a window manager (tests/board/with-xorg
// starts one): keys typed after a count's click go into its search, Escape closes it.
#include "demo/DemoDatabase.h"
#include "tests/support/FindChild.h"
#include "tests/support/StationWindows.h"
#include "widgets/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Generous: each step goes through the X server and back.
constexpr int Wait = 20000;

// Runs xdotool as a user's keyboard does, through the X server to the window with its focus.
QString xdotool(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("xdotool %1: %2%3")
            .arg(arguments.join(QLatin1Char(' ')), p.errorString(),
                QString::fromLocal8Bit(p.readAllStandardError()));
    return QString();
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

private:
    QTemporaryDir m_demo;
    QString m_previousDir;
};

QTEST_MAIN(TestListWindow)
#include "tst_listwindow.moc"
