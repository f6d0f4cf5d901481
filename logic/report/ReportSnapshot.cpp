// What the meeting's report is made from, copied from the board's session.
#include "logic/report/ReportSnapshot.h"

#include "logic/session/BoardSession.h"

namespace ReportSnapshot {

QString obstacle(const BoardSession& session)
{
    if (session.generation() == 0 || session.state().MeetingNo == 0)
        return QStringLiteral("请先在看板上选择会议，再生成会议报告");
    if (!session.lastTally().counts.tallied)
        return QStringLiteral("本会议的签到数据尚未统计完成，请稍候再生成会议报告");
    return QString();
}

ReportInput take(const BoardSession& session)
{
    const BoardState& state = session.state();
    ReportInput input;
    input.meetingNo = state.MeetingNo;
    const RowTable& catalogue = state.cds_hy.table();
    const int row = session.shownRow();
    if (catalogue.isOpen() && row >= 0 && row < catalogue.recordCount()) {
        const int name = catalogue.fieldIndex(QStringLiteral("HYMC"));
        const int place = catalogue.fieldIndex(QStringLiteral("HYDD"));
        input.meetingName = name >= 0 ? catalogue.text(row, name).trimmed() : QString();
        input.place = place >= 0 ? catalogue.text(row, place) : QString();
    }
    input.meetingStart = state.MeetingStart;
    input.windowStart = state.SignInStart;
    input.windowEnd = state.SignInEnd;
    input.tally = session.lastTally();
    input.expected = state.ads_source.table();
    input.arrived = state.ads_result2.table();
    input.absent = state.ads_result3.table();
    input.leave = state.ads_result4.table();
    input.manualSignIns = session.signedInByHand();
    input.dataTime = session.lastGoodTally();
    return input;
}

} // namespace ReportSnapshot
