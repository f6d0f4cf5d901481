// The meeting's own sets a selection loads (devices, expected, leave), built aside and handed over
// only when all of them loaded.
#include "logic/session/SelectionLoad.h"

#include "data/DB_Common.h"
#include "logic/db/BoardQueries.h"
#include "logic/db/DatabaseReply.h"

#include <QSet>

namespace {

// The step that failed, with the driver's reason after it.
[[noreturn]] void fail(const Connection& connection, const QString& what)
{
    JobFailed failed = JobFailed::from(connection);
    const QString reason = failed.failure.text;
    failed.failure.text = reason.isEmpty() ? what : what + QStringLiteral("：") + reason;
    throw failed;
}

} // namespace

void SelectionLoad::dropRepeatedKeys(RowTable& set)
{
    const int gh = set.fieldIndex(QStringLiteral("GH"));
    if (gh < 0)
        return;
    QSet<QString> seen;
    int row = 0;
    while (row < set.recordCount()) {
        const QString key = set.text(row, gh);
        if (seen.contains(key)) {
            set.deleteRow(row);
        } else {
            seen.insert(key);
            ++row;
        }
    }
    if (!set.isEmpty())
        set.first();
}

SelectionLoad::Result SelectionLoad::run(Connection& connection, const Request& request)
{
    Result result;
    if (!OpenSql(
            connection, result.devices, BoardQueries::deviceGroup(), { request.deviceGroup })) {
        fail(connection, QStringLiteral("无法读取会议的签到设备"));
    }
    result.deviceList = MeetingSelection::deviceList(result.devices, request.meetingDeviceText);
    if (!OpenSql(
            connection, result.expected, BoardQueries::expectedList(), { request.meetingNo })) {
        fail(connection, QStringLiteral("无法读取应到人员"));
    }
    if (!OpenSql(connection, result.leave, BoardQueries::leaveSet(), { request.meetingNo })) {
        fail(connection, QStringLiteral("无法读取公出请假人员"));
    }
    dropRepeatedKeys(result.leave);
    result.expected.first();
    result.leave.first();
    return result;
}
