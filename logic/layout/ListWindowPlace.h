// Where the person list window opens and how large its type is: on the operator's screen when
// there is one, else over the board's absentee lists.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

class ListWindowPlace
{
public:
    struct Screen
    {
        QRect geometry;
        QRect available; // without the desktop's panels
    };

    // The screen the window opens on: with two screens or more the first one that is not the
    // board's (the operator's; the primary comes first), else the board's. boardScreen: the
    // board's index among screens, -1 when it is on none of them. -1 without screens.
    static int screen(const QList<Screen>& screens, int boardScreen);
    // True when the window opens on a screen of its own, not over the board.
    static bool ownScreen(const QList<Screen>& screens, int boardScreen);

    // The window's type scale: over the board the board's own (the smaller of width / 1016 and
    // height / 741 of its size); on the operator's screen that screen's by the same rule.
    static double typeScale(const QList<Screen>& screens, int boardScreen, const QSize& boardSize);

    // The part of the board the window may cover, in the board's coordinates: the absentee and
    // leave lists, right of their captions, under the header and the latest arrivals' strip,
    // above the counts row.
    static QRect boardRoom(const QSize& boardSize);

    // What the window needs, in its type at the scale above.
    struct Need
    {
        QSize rows; // the client size that shows every column and every row of its list
        int minimumHeight = 0; // the client height below which it is not shortened, room allowing
        QMargins frame; // the window system's frame around the client area
    };
    // The window's client area in global coordinates: on the operator's screen centred in its
    // free area, at most nine tenths of its height; over the board at the top left of
    // boardRoom() (board: the board's client area in global coordinates) within the screen's
    // free area; while the board is not shown (board empty) centred on the board's screen, as
    // on the operator's. Either way the whole frame lies inside the room, shortened and
    // narrowed to fit it. An empty rectangle without screens.
    static QRect client(
        const QList<Screen>& screens, int boardScreen, const QRect& board, const Need& need);
};
