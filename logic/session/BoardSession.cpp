// The board's conversation with its database, without a widget: the catalogue, the selection of a
// meeting, the tally and its schedule, manual sign-ins and whether what is shown is stale.
#include "logic/session/BoardSession.h"

BoardSession::BoardSession(QObject* parent)
    : QObject(parent)
{
    // The parts' words are the session's.
    connect(&m_catalogue, &CatalogueFeed::arrived, this, &BoardSession::catalogueArrived);
    connect(&m_catalogue, &CatalogueFeed::startupMeetingFound, this,
        &BoardSession::startupMeetingFound);
    connect(&m_catalogue, &CatalogueFeed::startupMeetingRefused, this,
        &BoardSession::startupMeetingRefused);
    connect(&m_catalogue, &CatalogueFeed::errorReported, this, &BoardSession::errorReported);
    connect(&m_catalogue, &CatalogueFeed::settled, this, &BoardSession::selectionSettled);
    // Another meeting's counts are not known until its first tally: the last tally goes.
    connect(&m_choice, &MeetingChoice::selected, this, [this] { m_lastTally = Tally(); });
    connect(&m_choice, &MeetingChoice::selected, this, &BoardSession::meetingSelected);
    connect(&m_choice, &MeetingChoice::refused, this, &BoardSession::selectionRefused);
    connect(&m_choice, &MeetingChoice::errorReported, this, &BoardSession::errorReported);
    connect(&m_choice, &MeetingChoice::settled, this, &BoardSession::selectionSettled);
    connect(&m_schedule, &TallySchedule::ticked, this, &BoardSession::ticked);
    connect(&m_schedule, &TallySchedule::shown, this, [this](const Tally& tally) {
        m_lastTally = tally;
        m_lastTally.counts.tallied = true;
    });
    connect(&m_schedule, &TallySchedule::shown, this, &BoardSession::tallyShown);
    connect(&m_schedule, &TallySchedule::settled, this, &BoardSession::tallySettled);
    connect(&m_health, &ConnectionHealth::changed, this, &BoardSession::connectionStateChanged);
    connect(&m_signIns, &SignInDesk::finished, this, &BoardSession::manualSignInFinished);
}

BoardSession::~BoardSession() = default;

void BoardSession::start()
{
    m_schedule.stop();
    m_catalogue.start();
}
