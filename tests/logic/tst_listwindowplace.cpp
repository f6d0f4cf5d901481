// Tests of where the person list window opens and how large its type is: over the board's
// absentee lists on one screen, at the five board sizes; on the operator's screen with two.
#include "logic/layout/BoardLayout.h"
#include "logic/layout/ListWindowPlace.h"

#include <QTest>

using E = BoardLayout::Element;
using Screens = QList<ListWindowPlace::Screen>;

namespace {

ListWindowPlace::Screen screen(const QRect& geometry, const QRect& available = QRect())
{
    return { geometry, available.isNull() ? geometry : available };
}

// The board's parts that stay in view over the board, in its coordinates: the header, the
// counts row and the status bar under it, the captions' columns of both lists.
QList<QRect> keptInView(const QSize& board)
{
    const BoardLayout layout(board);
    const QRect central = layout.rect(E::CentralArea);
    const QRect absent = layout.rect(E::AbsentBlock).translated(central.topLeft());
    const QRect leave = layout.rect(E::LeaveBlock).translated(central.topLeft());
    return { layout.rect(E::Header), layout.rect(E::BlankStrip), layout.rect(E::CountsRow),
        layout.rect(E::StatusBar), layout.rect(E::AbsentCaption).translated(absent.topLeft()),
        layout.rect(E::AbsentCount).translated(absent.topLeft()),
        layout.rect(E::LeaveCaption).translated(leave.topLeft()),
        layout.rect(E::LeaveCount).translated(leave.topLeft()) };
}

} // namespace

Q_DECLARE_METATYPE(Screens)

class TestListWindowPlace : public QObject
{
    Q_OBJECT

private slots:
    // One screen: the window over the lists, in the board's type.
    void overTheBoard_data()
    {
        QTest::addColumn<QSize>("board");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("rows"); // what shows every column and row
        QTest::addColumn<int>("minimumHeight");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("client");

        // A long list: as tall as the room between the strip under the header and the counts.
        QTest::newRow("800x600") << QSize(800, 600) << 0.7874 << QSize(470, 2000) << 0 << QMargins()
                                 << QRect(150, 171, 470, 315);
        QTest::newRow("1016x741") << QSize(1016, 741) << 1.0 << QSize(595, 2000) << 0 << QMargins()
                                  << QRect(190, 217, 595, 379);
        QTest::newRow("1366x768") << QSize(1366, 768) << 1.0364 << QSize(617, 2000) << 0
                                  << QMargins() << QRect(255, 225, 617, 393);
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.4575 << QSize(867, 2000) << 0
                                   << QMargins() << QRect(359, 316, 867, 553);
        QTest::newRow("3840x2160") << QSize(3840, 2160) << 2.915 << QSize(1734, 4000) << 0
                                   << QMargins() << QRect(718, 633, 1734, 1104);
        // Sized to its rows where they fit; never lower than its minimum.
        QTest::newRow("1920x1080, a short list") << QSize(1920, 1080) << 1.4575 << QSize(867, 300)
                                                 << 200 << QMargins() << QRect(359, 316, 867, 300);
        QTest::newRow("1920x1080, two rows") << QSize(1920, 1080) << 1.4575 << QSize(867, 120)
                                             << 260 << QMargins() << QRect(359, 316, 867, 260);
        // Wider than the room: narrowed to it.
        QTest::newRow("800x600, all columns wider than the room") << QSize(800,
            600) << 0.7874 << QSize(900, 200) << 0 << QMargins() << QRect(150, 171, 650, 200);
        // A title bar and borders lie inside the room too.
        QTest::newRow("1016x741, framed")
            << QSize(1016, 741) << 1.0 << QSize(595, 2000) << 0 << QMargins(2, 24, 2, 2)
            << QRect(192, 241, 595, 379 - 26);
    }
    void overTheBoard()
    {
        QFETCH(QSize, board);
        QFETCH(double, scale);
        QFETCH(QSize, rows);
        QFETCH(int, minimumHeight);
        QFETCH(QMargins, frame);
        QFETCH(QRect, client);

        const Screens one { screen(QRect(QPoint(), board)) };
        QCOMPARE(ListWindowPlace::screen(one, 0), 0);
        QVERIFY(!ListWindowPlace::ownScreen(one, 0));
        QVERIFY(qAbs(ListWindowPlace::typeScale(one, 0, board) - scale) < 0.0001);
        const QRect placed = ListWindowPlace::client(
            one, 0, QRect(QPoint(), board), { rows, minimumHeight, frame });
        QCOMPARE(placed, client);
        const QRect outer = placed.marginsAdded(frame);
        QVERIFY(QRect(QPoint(), board).contains(outer));
        for (const QRect& kept : keptInView(board))
            QVERIFY2(!outer.intersects(kept),
                qPrintable(QStringLiteral("covers %1,%2 %3x%4")
                               .arg(kept.x())
                               .arg(kept.y())
                               .arg(kept.width())
                               .arg(kept.height())));
    }

    // The board on a screen that is not at the origin, under a desktop panel: the same room,
    // moved with the board, within the screen's free area.
    void overTheBoardElsewhere()
    {
        const QRect board(1920, 0, 1016, 741);
        const Screens one { screen(board, QRect(1920, 0, 1016, 560)) };
        QCOMPARE(ListWindowPlace::client(one, 0, board, { QSize(595, 2000), 0, QMargins() }),
            QRect(1920 + 190, 217, 595, 560 - 217));
        // The board not shown yet: centred on its screen, nine tenths of its free height at
        // most, in the board's type.
        QCOMPARE(ListWindowPlace::client(one, 0, QRect(), { QSize(595, 2000), 0, QMargins() }),
            QRect(1920 + 210, 28, 595, 504));
        QCOMPARE(ListWindowPlace::typeScale(one, 0, QSize(800, 600)), 800 / 1016.0);
        // Without a screen there is no place.
        QCOMPARE(
            ListWindowPlace::client({}, -1, board, { QSize(595, 2000), 0, QMargins() }), QRect());
        QCOMPARE(ListWindowPlace::screen({}, -1), -1);
    }

    // Two screens or more: the first one that is not the board's, the window centred in its
    // free area, in that screen's type.
    void operatorScreen_data()
    {
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<int>("boardScreen");
        QTest::addColumn<int>("opensOn");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("rows");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("client");

        const QRect hd(0, 0, 1920, 1080);
        const QRect right(1920, 0, 1280, 1024);
        QTest::newRow("the board on the first, a short list")
            << Screens { screen(hd), screen(right) } << 0 << 1 << 1.2598 << QSize(750, 400)
            << QMargins() << QRect(1920 + 265, 312, 750, 400);
        QTest::newRow("the board on the second")
            << Screens { screen(right), screen(hd) } << 1 << 0 << 1.2598 << QSize(750, 400)
            << QMargins() << QRect(1920 + 265, 312, 750, 400);
        // A long list: nine tenths of the free height, the panel left free.
        QTest::newRow("a long list, under a panel")
            << Screens { screen(hd), screen(right, QRect(1920, 40, 1280, 984)) } << 0 << 1 << 1.2598
            << QSize(750, 5000) << QMargins() << QRect(1920 + 265, 40 + 49, 750, 885);
        QTest::newRow("framed") << Screens { screen(hd), screen(right) } << 0 << 1 << 1.2598
                                << QSize(750, 400) << QMargins(2, 24, 2, 2)
                                << QRect(1920 + 265, 323, 750, 400);
        QTest::newRow("three screens, the board on the middle one")
            << Screens { screen(right.translated(-1920 - 1280, 0)), screen(hd), screen(right) } << 1
            << 0 << 1.2598 << QSize(750, 400) << QMargins() << QRect(-1280 + 265, 312, 750, 400);
        QTest::newRow("wider than the operator's screen")
            << Screens { screen(hd), screen(QRect(1920, 0, 800, 600)) } << 0 << 1 << 0.7874
            << QSize(900, 300) << QMargins() << QRect(1920, 150, 800, 300);
    }
    void operatorScreen()
    {
        QFETCH(Screens, screens);
        QFETCH(int, boardScreen);
        QFETCH(int, opensOn);
        QFETCH(double, scale);
        QFETCH(QSize, rows);
        QFETCH(QMargins, frame);
        QFETCH(QRect, client);

        QCOMPARE(ListWindowPlace::screen(screens, boardScreen), opensOn);
        QVERIFY(ListWindowPlace::ownScreen(screens, boardScreen));
        const QSize boardSize = screens.at(boardScreen).geometry.size();
        QVERIFY(qAbs(ListWindowPlace::typeScale(screens, boardScreen, boardSize) - scale) < 0.0001);
        const QRect placed = ListWindowPlace::client(
            screens, boardScreen, screens.at(boardScreen).geometry, { rows, 0, frame });
        QCOMPARE(placed, client);
        const QRect available = screens.at(opensOn).available;
        const QRect outer = placed.marginsAdded(frame);
        QVERIFY(available.contains(outer));
        QVERIFY(qAbs((outer.left() - available.left()) - (available.right() - outer.right())) <= 1);
        QVERIFY(qAbs((outer.top() - available.top()) - (available.bottom() - outer.bottom())) <= 1);
    }
};

QTEST_APPLESS_MAIN(TestListWindowPlace)
#include "tst_listwindowplace.moc"
