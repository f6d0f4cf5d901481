// Everything a meeting's selection loads, built aside and handed over only when all of it loaded.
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
    // With an empty device list nobody can arrive: the swipers stay an empty set.
    const QVariantList devices = result.deviceList.trimmed().isEmpty()
        ? QVariantList()
        : AttendanceTally::deviceValues(result.deviceList);
    if (!AttendanceTally::loadSwipers(
            connection, result.tally.swipers, devices, request.window.start, request.window.end)) {
        fail(connection, QStringLiteral("无法读取签到记录"));
    }
    // A set without the person fields raises a StationError: a refused read, as the others.
    AttendanceTally::compute(result.expected, result.leave, result.tally);
    result.expected.first();
    result.leave.first();
    return result;
}
