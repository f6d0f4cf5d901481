// The whole tally once for the benchmarks: its result, or nothing with the failure's text.
#pragma once

#include "data/StationError.h"
#include "logic/db/DatabaseReply.h"
#include "logic/tally/AttendanceTally.h"

#include <optional>

inline std::optional<TallyResult> tallyOnce(Connection& connection, const RowTable& expected,
    const RowTable& leave, const QString& deviceList, const QDateTime& start, const QDateTime& end,
    QString* error)
{
    try {
        return AttendanceTally::run(connection, expected, leave, deviceList, start, end);
    } catch (const JobFailed& e) {
        *error = e.failure.text;
    } catch (const StationError& e) {
        *error = e.message();
    }
    return std::nullopt;
}
