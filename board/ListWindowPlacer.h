// Places the person list window by ListWindowPlace each time it opens, and again when the
// screens change while it is open.
#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>
#include <QTimer>

#include <functional>

class QScreen;
class QWidget;

// Lives as a child of the list window. With two screens or more the window opens on one that is
// not the board's, else over the board's absentee lists, in the board's type; a screen removed,
// added or changed in size (and the board following it) places an open window again, wholly on
// a screen that is there.
class ListWindowPlacer : public QObject
{
public:
    // What the placement asks of the list window (the board knows it only through the wiring).
    struct Window
    {
        std::function<void(double scale)> setTypeScale;
        // The client size that shows every column and this many rows, in its present type.
        std::function<QSize(int rows)> sizeForRows;
        std::function<int()> rowCount;
    };
    // list: the person list window, which calls place() each time it opens.
    ListWindowPlacer(QWidget& board, QWidget& list, Window window);

    // Sets the window's type and place for the screens there are now.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_board;
    QWidget& m_list;
    Window m_window;
    // The window system's frame as last seen around the shown window.
    QMargins m_frame;
    // A change comes as several signals, and the board follows its screen after them
    // (ScreenFollower): the window is placed again once they and the board are in.
    QTimer m_settle;
};
