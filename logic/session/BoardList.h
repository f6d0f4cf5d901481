// The board's four lists of people, which a click on their counts opens in the list window, and
// what the window does with each of them.
#pragma once

#include "logic/session/BoardState.h"

#include <QString>
#include <QStringView>

// In the order of the counts on the board: 应到, 实到, 未到, 公出请假.
enum class BoardList { Expected, Arrived, Absent, Away };

namespace BoardLists {

// One list: the board's view of its people and what the window offers with them.
struct Entry
{
    BoardList list;
    // The board's view of the list's set (DataSource1 to DataSource5).
    RowSetModel BoardState::*view;
    // The window's title, which also names the export's file and heads its pages.
    QStringView caption;
    // Every tally rebuilds the set: the window holds a copy of it, taken when the list opens, so
    // the rows under the clerk stay still while the board goes on. Otherwise the window binds
    // the board's set, whose edits reach the next tally.
    bool held;
    // "手动签到" signs in the selected rows.
    bool manualSignIn;
    // "各部门" opens the departments window; it takes the manual sign-in's place.
    bool departments;
};

// One entry for each list, in the enum's order.
inline constexpr Entry Table[] = {
    // list, view, caption, held, manual sign-in, departments
    { BoardList::Expected, &BoardState::DataSource1, u"会议签到数据-应到人数", false, false, true },
    { BoardList::Arrived, &BoardState::DataSource2, u"会议签到数据-实到人数", true, false, false },
    { BoardList::Absent, &BoardState::DataSource4, u"会议签到数据-未到人数", true, true, false },
    { BoardList::Away, &BoardState::DataSource5, u"会议签到数据-公出人数", false, false, false },
};

const Entry& entry(BoardList list);
QString caption(BoardList list);
RowSetModel& view(BoardState& state, BoardList list);

} // namespace BoardLists
