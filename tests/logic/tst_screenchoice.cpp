// Tests of the screen the board fills when screens change size, come and go.
#include "logic/start/ScreenChoice.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// "A 1920x1080+0+0, B 2560x1440+1920+0": names with their geometry, in the system's order.
QList<ScreenPlace> screens(const char* text)
{
    static const QRegularExpression one(QStringLiteral(R"((\S+) (\d+)x(\d+)\+(-?\d+)\+(-?\d+))"));
    QList<ScreenPlace> list;
    auto it = one.globalMatch(QString::fromLatin1(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        list << ScreenPlace { m.captured(1),
            QRect(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(),
                m.captured(3).toInt()) };
    }
    return list;
}

} // namespace

Q_DECLARE_METATYPE(QList<ScreenPlace>)

class TestScreenChoice : public QObject
{
    Q_OBJECT

private slots:
    void choose_data()
    {
        QTest::addColumn<QString>("wanted"); // --screen
        QTest::addColumn<QList<ScreenPlace>>("atStart");
        QTest::addColumn<QList<ScreenPlace>>("now");
        QTest::addColumn<QString>("current"); // where the board is
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("geometry");

        const auto one = screens("A 1920x1080+0+0");
        const auto two = screens("A 1920x1080+0+0, B 1280x720+1920+0");
        QTest::newRow("its screen smaller: fills it again")
            << QString() << one << screens("A 1280x720+0+0") << "A" << 0 << QRect(0, 0, 1280, 720);
        QTest::newRow("its screen larger: fills it again")
            << QString() << screens("A 1280x720+0+0") << one << "A" << 0 << QRect(0, 0, 1920, 1080);
        QTest::newRow("its screen moved")
            << QString() << two << screens("A 1920x1080+1280+0, B 1280x720+0+0") << "A" << 0
            << QRect(1280, 0, 1920, 1080);
        QTest::newRow("a larger screen added: stays")
            << QString() << one << screens("A 1920x1080+0+0, B 2560x1440+1920+0") << "A" << 0
            << QRect(0, 0, 1920, 1080);
        QTest::newRow("a screen added before it: stays")
            << QString() << one << screens("B 2560x1440+0+0, A 1920x1080+2560+0") << "A" << 1
            << QRect(2560, 0, 1920, 1080);
        QTest::newRow("its screen gone: the largest that remains")
            << QString() << screens("A 1280x720+0+0, B 3840x2160+1280+0, C 1920x1080+5120+0")
            << screens("A 1280x720+0+0, C 1920x1080+5120+0") << "B" << 1
            << QRect(5120, 0, 1920, 1080);
        QTest::newRow("its screen back, no --screen: stays where it went")
            << QString() << two << two << "B" << 1 << QRect(1920, 0, 1280, 720);
        QTest::newRow("--screen by name: back on it when it returns")
            << "B" << two << screens("A 1920x1080+0+0, B 1920x1080+1920+0") << "A" << 1
            << QRect(1920, 0, 1920, 1080);
        QTest::newRow("--screen in another case names it")
            << "b" << two << two << "A" << 1 << QRect(1920, 0, 1280, 720);
        QTest::newRow("--screen gone: stays where it went")
            << "B" << two << screens("A 1920x1080+0+0") << "A" << 0 << QRect(0, 0, 1920, 1080);
        QTest::newRow("--screen gone while on it: the largest that remains")
            << "B" << two << screens("C 800x600+0+0, A 1920x1080+800+0") << "B" << 1
            << QRect(800, 0, 1920, 1080);
        // The number is read among the screens at start; later it is that screen's name.
        QTest::newRow("--screen by number: that display after others came and went")
            << "2" << two << screens("B 1280x720+0+0, C 1920x1080+1280+0") << "A" << 0
            << QRect(0, 0, 1280, 720);
        QTest::newRow("--screen by number: not the screen now at that number")
            << "2" << two << screens("A 1920x1080+0+0, C 1920x1080+1920+0") << "A" << 0
            << QRect(0, 0, 1920, 1080);
        QTest::newRow("its screen renamed: the largest, not the first")
            << QString() << one << screens("x 640x480+0+0, :0.0 1920x1080+640+0") << "A" << 1
            << QRect(640, 0, 1920, 1080);
        QTest::newRow("no screen at all: nothing to take")
            << "B" << two << QList<ScreenPlace> {} << "B" << -1 << QRect();
    }
    void choose()
    {
        QFETCH(QString, wanted);
        QFETCH(QList<ScreenPlace>, atStart);
        QFETCH(QList<ScreenPlace>, now);
        QFETCH(QString, current);
        QFETCH(int, index);
        QFETCH(QRect, geometry);
        const ScreenChoice choice(wanted, atStart);
        const ScreenChoice::Choice c = choice.choose(now, current);
        QCOMPARE(c.index, index);
        QCOMPARE(c.geometry, geometry);
    }

    void wantedName_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("name");
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("by name, as the system spells it") << "hdmi-1"
                                                          << "HDMI-1";
        QTest::newRow("by number") << "2"
                                   << "DP-2";
        QTest::newRow("unknown") << "VGA-9" << QString();
    }
    void wantedName()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, name);
        const ScreenChoice choice(wanted, screens("HDMI-1 1920x1080+0+0, DP-2 2560x1440+1920+0"));
        QCOMPARE(choice.wantedName(), name);
    }
};

QTEST_APPLESS_MAIN(TestScreenChoice)
#include "tst_screenchoice.moc"
