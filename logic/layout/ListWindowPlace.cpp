// Where the person list window opens and how large its type is: on the operator's screen when
// there is one, else over the board's absentee lists.
#include "logic/layout/ListWindowPlace.h"

#include "logic/layout/BoardLayout.h"

#include <algorithm>

using E = BoardLayout::Element;

int ListWindowPlace::screen(const QList<Screen>& screens, int boardScreen)
{
    if (screens.isEmpty())
        return -1;
    const int board = boardScreen >= 0 && boardScreen < screens.size() ? boardScreen : 0;
    if (screens.size() == 1)
        return 0;
    return board == 0 ? 1 : 0;
}

bool ListWindowPlace::ownScreen(const QList<Screen>& screens, int boardScreen)
{
    return screens.size() > 1 && screen(screens, boardScreen) != boardScreen;
}

double ListWindowPlace::typeScale(
    const QList<Screen>& screens, int boardScreen, const QSize& boardSize)
{
    if (ownScreen(screens, boardScreen))
        return BoardLayout(screens.at(screen(screens, boardScreen)).available.size()).scale();
    return BoardLayout(boardSize).scale();
}

QRect ListWindowPlace::boardRoom(const QSize& boardSize)
{
    const BoardLayout layout(boardSize);
    const QRect central = layout.rect(E::CentralArea);
    // The lists start at the same left in both blocks, right of the captions' column.
    const int left = layout.rect(E::AbsentList).left();
    return QRect(left, central.top(), central.right() + 1 - left, central.height());
}

QRect ListWindowPlace::client(
    const QList<Screen>& screens, int boardScreen, const QRect& board, const Need& need)
{
    const int index = screen(screens, boardScreen);
    if (index < 0)
        return QRect();
    const bool overBoard = !ownScreen(screens, boardScreen) && !board.isEmpty();
    QRect room = screens.at(index).available;
    if (overBoard) {
        const QRect lists = boardRoom(board.size()).translated(board.topLeft()) & room;
        if (!lists.isEmpty())
            room = lists;
    }
    // The client area's room: the room without the frame.
    const QRect inner = room.marginsRemoved(need.frame);
    const int maxHeight = overBoard ? inner.height() : inner.height() * 9 / 10;
    const int width = std::clamp(need.rows.width(), 1, std::max(1, inner.width()));
    const int height
        = std::clamp(std::max(need.rows.height(), need.minimumHeight), 1, std::max(1, maxHeight));
    // Centred by the free room on either side (QRect::moveCenter rounds towards zero, which
    // puts a window on a screen left of the origin a pixel off).
    if (!overBoard)
        return QRect(inner.left() + (inner.width() - width) / 2,
            inner.top() + (inner.height() - height) / 2, width, height);
    return QRect(inner.topLeft(), QSize(width, height));
}
