// Places the person list window by ListWindowPlace each time it opens, and again when the
// screens change while it is open.
#pragma once

#include <QMargins>
#include <QObject>
#include <QTimer>

class QScreen;
class QWidget;
class TForm2;

// Lives as a child of the list window. With two screens or more the window opens on one that is
// not the board's, else over the board's absentee lists, in the board's type; a screen removed,
// added or changed in size (and the board following it) places an open window again, wholly on
// a screen that is there.
class ListWindowPlacer : public QObject
{
public:
    ListWindowPlacer(QWidget& board, TForm2& list);

    // Sets the window's type and place for the screens there are now.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QScreen* screen);

    QWidget& m_board;
    TForm2& m_list;
    // The window system's frame as last seen around the shown window.
    QMargins m_frame;
    // A change comes as several signals, and the board follows its screen after them
    // (ScreenFollower): the window is placed again once they and the board are in.
    QTimer m_settle;
};
