// The choice of the meeting on the board: a selector text checked against the catalogue, the
// meeting's sets loaded aside, and applied whole (or refused, the previous meeting kept whole);
// its first tally follows from the schedule.
#include "logic/session/MeetingChoice.h"

#include "data/StationError.h"
#include "data/SuspendViews.h"
#include "logic/db/BoardDatabase.h"
#include "logic/session/BoardState.h"
#include "logic/session/CatalogueFeed.h"
#include "logic/session/ConnectionHealth.h"
#include "logic/session/SignInDesk.h"
#include "logic/session/TallySchedule.h"

MeetingChoice::MeetingChoice(BoardDatabase& database, BoardState& state, CatalogueFeed& catalogue,
    ConnectionHealth& health, SignInDesk& signIns, TallySchedule& schedule, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_state(state)
    , m_catalogue(catalogue)
    , m_health(health)
    , m_signIns(signIns)
    , m_schedule(schedule)
{
}

void MeetingChoice::select(const QString& selectorText, int row)
{
    const int number = MeetingSelection::meetingNumber(selectorText);
    const QString numberText = MeetingSelection::numberText(selectorText);
    RowSet& catalogue = m_state.cds_hy;
    if (!catalogue.isOpen())
        throw StationError(QStringLiteral("会议列表还没有读出，请稍候再选择会议"));
    const QStringList& items = m_catalogue.items();
    const int shownRow = catalogue.currentRow();
    // A picked item is its own row, also where other rows carry its number; a typed number is
    // the first row that carries it.
    const bool picked = row >= 0 && row < items.size() && row < catalogue.recordCount()
        && items.at(row) == selectorText;
    if (picked)
        catalogue.setCurrentRow(row);
    else if (!catalogue.locate(QStringLiteral("hybh"), numberText))
        throw StationError(
            QStringLiteral("会议编号“%1”不在会议列表中，请从列表中选择会议").arg(numberText));
    const int chosenRow = catalogue.currentRow();
    const QString chosenItem = chosenRow < items.size() ? items.at(chosenRow) : QString();
    SelectionLoad::Request request;
    MeetingHeader header;
    try {
        request.meetingNo = number;
        request.meetingDeviceText = catalogue.fieldText(QStringLiteral("SBDZ"));
        request.deviceGroup = MeetingSelection::deviceGroupValue(catalogue.table());
        request.window = MeetingSelection::meetingWindow(catalogue.table());
        header = MeetingSelection::header(catalogue.table());
    } catch (...) {
        // Refused: the catalogue's current row stays the meeting on the board.
        catalogue.setCurrentRow(shownRow);
        throw;
    }
    catalogue.setCurrentRow(shownRow);

    // A later selection supersedes this one while it is out.
    m_database.request([request](Connection& c) { return SelectionLoad::run(c, request); },
        [this, request, header, chosenRow, chosenItem](Reply<SelectionLoad::Result> reply) {
            arrived(request, header, chosenRow, chosenItem, reply);
            emit settled();
        },
        { &m_lane });
}

void MeetingChoice::arrived(const SelectionLoad::Request& request, const MeetingHeader& header,
    int row, const QString& item, Reply<SelectionLoad::Result>& reply)
{
    if (!reply.ok()) {
        // Nothing of the new meeting is shown: the board keeps the previous one whole.
        const DatabaseFailure& failure = reply.failure();
        emit refused();
        if (failure.kind == Connection::Failure::Connection)
            m_health.markStale(failure.kind);
        emit errorReported(QStringLiteral("无法打开会议“%1”：%2")
                               .arg(header.nameLine1 + header.nameLine2, failure.text));
        return;
    }
    apply(request, header, row, item, reply.value());
}

void MeetingChoice::apply(const SelectionLoad::Request& request, const MeetingHeader& header,
    int row, const QString& item, SelectionLoad::Result& result)
{
    // All of it loaded: the new meeting replaces the previous one at once.
    m_generation.advance();
    m_state.MeetingNo = request.meetingNo;
    m_state.MeetingDeviceText = request.meetingDeviceText;
    m_state.SignInStart = request.window.start;
    m_state.SignInEnd = request.window.end;
    m_state.MeetingStart = request.window.meetingStart;
    m_state.DeviceList = result.deviceList;
    m_catalogue.show(row, item, request.meetingNo);
    m_signIns.clear();
    {
        // The tally's sets are the previous meeting's until this one's first tally answers:
        // they go, so nothing of that meeting is counted, listed or signed in from meanwhile.
        SuspendViews suspended({ &m_state.ads_source, &m_state.ads_result4, &m_state.ads_Result,
            &m_state.ads_result2, &m_state.ads_result3 });
        m_state.ADS_Temp.take(result.devices);
        m_state.ads_source.take(result.expected);
        m_state.ads_result4.take(result.leave);
        m_state.ads_source.first();
        m_state.ads_Result.close();
        m_state.ads_result2.close();
        m_state.ads_result3.close();
    }
    m_schedule.meetingChanged();
    m_health.setNoDevices(m_state.DeviceList.trimmed().isEmpty());
    // No tally of this meeting yet: a fault marked from now on carries no earlier time.
    m_health.meetingChanged();
    emit selected(request.meetingNo, header);
    // The first tally goes out after the meeting is applied: slow or failing, it leaves the
    // meeting on the board with its fault marker, and the refresh tries again.
    m_schedule.begin();
}
