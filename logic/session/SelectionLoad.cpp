// Everything a meeting's selection loads, built aside and handed over only when all of it loaded.
#include "logic/session/SelectionLoad.h"

#include "data/DB_Common.h"
#include "data/StationError.h"
#include "logic/db/BoardQueries.h"

#include <QSet>

namespace {

bool failed(Connection& connection, SelectionLoad::Result& result, const QString& what)
{
    const QString reason = connection.lastError();
    result.error = reason.isEmpty() ? what : what + QStringLiteral("：") + reason;
    result.failure = connection.lastFailure();
    return false;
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

void SelectionLoad::run(Connection& connection, const Request& request, Result& result)
{
    result.ok = false;
    if (!OpenSql(
            connection, result.devices, BoardQueries::deviceGroup(), { request.deviceGroup })) {
        failed(connection, result, QStringLiteral("无法读取会议的签到设备"));
        return;
    }
    result.deviceList = MeetingSelection::deviceList(result.devices, request.meetingDeviceText);
    if (!OpenSql(
            connection, result.expected, BoardQueries::expectedList(), { request.meetingNo })) {
        failed(connection, result, QStringLiteral("无法读取应到人员"));
        return;
    }
    if (!OpenSql(connection, result.leave, BoardQueries::leaveSet(), { request.meetingNo })) {
        failed(connection, result, QStringLiteral("无法读取公出请假人员"));
        return;
    }
    dropRepeatedKeys(result.leave);
    // With an empty device list nobody can arrive: the swipers stay an empty set.
    const QVariantList devices = result.deviceList.trimmed().isEmpty()
        ? QVariantList()
        : AttendanceTally::deviceValues(result.deviceList);
    if (!AttendanceTally::loadSwipers(
            connection, result.tally.swipers, devices, request.window.start, request.window.end)) {
        failed(connection, result, QStringLiteral("无法读取签到记录"));
        return;
    }
    try {
        AttendanceTally::compute(result.expected, result.leave, result.tally);
    } catch (const StationError& e) {
        result.error = e.message();
        result.failure = Connection::Failure::Statement;
        return;
    }
    result.expected.first();
    result.leave.first();
    result.ok = true;
}
