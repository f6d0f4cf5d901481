// The board's four lists of people and what the window does with each of them.
#include "logic/session/BoardList.h"

#include <iterator>

namespace {

// entry() finds a list at its enum's value.
constexpr bool inEnumOrder()
{
    for (int i = 0; i < int(std::size(BoardLists::Table)); ++i) {
        if (BoardLists::Table[i].list != BoardList(i))
            return false;
    }
    return true;
}
static_assert(inEnumOrder(), "BoardLists::Table holds one entry per list, in the enum's order");

} // namespace

const BoardLists::Entry& BoardLists::entry(BoardList list)
{
    return Table[int(list)];
}

QString BoardLists::caption(BoardList list)
{
    return entry(list).caption.toString();
}

RowSetModel& BoardLists::view(BoardState& state, BoardList list)
{
    return state.*entry(list).view;
}
