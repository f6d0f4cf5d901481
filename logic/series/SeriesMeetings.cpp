// The meetings of an attendance series: read from the meeting register, picked by name or by date.
#include "logic/series/SeriesMeetings.h"

#include "data/RowTable.h"
#include "data/StationError.h"
#include "logic/session/MeetingSelection.h"

#include <algorithm>
#include <utility>

namespace {

QString dayText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString SeriesMeeting::heading() const
{
    return name.trimmed() + QLatin1Char(' ') + dayText(date) + QLatin1Char(' ') + start.trimmed();
}

QList<SeriesMeeting> SeriesMeetings::fromCatalogue(const RowTable& catalogue, QStringList* skipped)
{
    QList<SeriesMeeting> meetings;
    if (!catalogue.isOpen())
        return meetings;
    // A copy to walk: the register's current row is the caller's.
    RowTable rows = catalogue;
    for (int r = 0; r < rows.recordCount(); ++r) {
        rows.setCurrentRow(r);
        SeriesMeeting m;
        try {
            bool whole = false;
            m.number = rows.fieldText(QStringLiteral("HYBH")).trimmed().toInt(&whole);
            if (!whole) {
                throw StationError(QStringLiteral("%1的编号不是整数，不能统计这个会议")
                                       .arg(MeetingSelection::meetingLabel(rows)));
            }
            // The same checks and the same window as a selection on the board.
            m.request.window = MeetingSelection::meetingWindow(rows);
            m.request.meetingNo = m.number;
            m.request.meetingDeviceText = rows.fieldText(QStringLiteral("SBDZ"));
            m.request.deviceGroup = MeetingSelection::deviceGroupValue(rows);
            m.name = rows.fieldText(QStringLiteral("HYMC"));
            m.date = rows.fieldDateTime(QStringLiteral("RQ")).date();
            m.start = rows.fieldText(QStringLiteral("KSSJ"));
            m.item = MeetingSelection::catalogueItem(rows);
        } catch (const StationError& e) {
            if (skipped)
                *skipped << e.message();
            continue;
        }
        meetings << m;
    }
    std::stable_sort(
        meetings.begin(), meetings.end(), [](const SeriesMeeting& a, const SeriesMeeting& b) {
            if (a.request.window.meetingStart != b.request.window.meetingStart)
                return a.request.window.meetingStart < b.request.window.meetingStart;
            return a.number < b.number;
        });
    return meetings;
}

QList<SeriesMeeting> SeriesMeetings::sameName(
    const QList<SeriesMeeting>& meetings, const QString& name)
{
    QList<SeriesMeeting> found;
    for (const SeriesMeeting& m : meetings) {
        if (m.name.trimmed() == name.trimmed())
            found << m;
    }
    return found;
}

QList<SeriesMeeting> SeriesMeetings::between(
    const QList<SeriesMeeting>& meetings, const QDate& from, const QDate& to)
{
    QList<SeriesMeeting> found;
    for (const SeriesMeeting& m : meetings) {
        if (m.date >= from && m.date <= to)
            found << m;
    }
    return found;
}

namespace {

// The first and the last day of the meetings picked (not empty).
std::pair<QDate, QDate> daySpan(const QList<SeriesMeeting>& picked)
{
    QDate first = picked.first().date;
    QDate last = first;
    for (const SeriesMeeting& m : picked) {
        first = std::min(first, m.date);
        last = std::max(last, m.date);
    }
    return { first, last };
}

} // namespace

QString SeriesMeetings::caption(const QList<SeriesMeeting>& picked)
{
    if (picked.isEmpty())
        return QStringLiteral("出勤统计");
    const auto [first, last] = daySpan(picked);
    const QString format = QStringLiteral("yyyyMMdd");
    return QStringLiteral("出勤统计-%1-%2").arg(first.toString(format), last.toString(format));
}

QString SeriesMeetings::title(const QList<SeriesMeeting>& picked)
{
    if (picked.isEmpty())
        return QStringLiteral("出勤统计");
    const auto [first, last] = daySpan(picked);
    return QStringLiteral("出勤统计（%1 至 %2，%3 个会议）")
        .arg(dayText(first), dayText(last))
        .arg(picked.size());
}
