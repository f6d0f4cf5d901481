// What the meeting's report is made from, copied from the board's session: the last tally, the
// board's sets and the meeting's manual sign-ins. No statement goes out for it.
#pragma once

#include "logic/report/MeetingReport.h"

#include <QString>

class BoardSession;

namespace ReportSnapshot {

// Why no report can be made now, in the words the list window shows; empty when one can: no
// meeting chosen ("请先在看板上选择会议，再生成会议报告"), or its first tally not in yet.
QString obstacle(const BoardSession& session);
// The copy of the meeting on the board and its last tally.
ReportInput take(const BoardSession& session);

} // namespace ReportSnapshot
