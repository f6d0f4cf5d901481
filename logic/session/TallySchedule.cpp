// The tally and its schedule: Timer1's ticks, a tally every tenth, the snapshots of the expected
// and leave sets it reads, and the sets and lines it puts in place.
#include "logic/session/TallySchedule.h"

#include "data/SuspendViews.h"
#include "logic/db/BoardDatabase.h"
#include "logic/session/BoardState.h"
#include "logic/session/ConnectionHealth.h"
#include "logic/session/MeetingChoice.h"
#include "logic/session/SignInDesk.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/Lateness.h"

#include <QTimer>

TallySchedule::TallySchedule(BoardDatabase& database, BoardState& state,
    const MeetingChoice& choice, ConnectionHealth& health, SignInDesk& signIns, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_state(state)
    , m_choice(choice)
    , m_health(health)
    , m_signIns(signIns)
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TallySchedule::tick);

    // The snapshots the tally reads are taken again after the grid changed a set.
    for (RowSet* set : { &m_state.ads_source, &m_state.ads_result4 }) {
        std::shared_ptr<const RowTable>* cache
            = set == &m_state.ads_source ? &m_expectedSnapshot : &m_leaveSnapshot;
        auto drop = [cache] { cache->reset(); };
        connect(set, &RowSet::valueChanged, this, drop);
        connect(set, &RowSet::rowInserted, this, drop);
        connect(set, &RowSet::rowRemoved, this, drop);
        connect(set, &RowSet::resetDone, this, drop);
    }
}

void TallySchedule::stop()
{
    m_state.RefreshTicks = 0;
    Timer1->stop();
}

void TallySchedule::tick()
{
    // Only the clock changes here; the tally's results are swapped in when they arrive.
    emit ticked();
    if (++m_state.RefreshTicks > 10) {
        m_state.RefreshTicks = 1;
        tally();
    }
}

std::shared_ptr<const RowTable> TallySchedule::snapshot(
    const RowSet& set, std::shared_ptr<const RowTable>& cache)
{
    if (!cache)
        cache = std::make_shared<const RowTable>(set.table());
    return cache;
}

void TallySchedule::meetingChanged()
{
    m_expectedSnapshot.reset();
    m_leaveSnapshot.reset();
}

void TallySchedule::tally()
{
    if (m_state.DeviceList.isEmpty())
        return;
    // A tally still out, or a selection about to replace the meeting: this one is skipped.
    if (m_lane.out() || m_choice.out())
        return;
    if (!m_state.ads_source.isOpen() || !m_state.ads_result4.isOpen())
        return;
    const std::shared_ptr<const RowTable> expected
        = snapshot(m_state.ads_source, m_expectedSnapshot);
    const std::shared_ptr<const RowTable> leave = snapshot(m_state.ads_result4, m_leaveSnapshot);
    const QString devices = m_state.DeviceList;
    const QDateTime start = m_state.SignInStart;
    const QDateTime end = m_state.SignInEnd;
    // A tally's failure says on the marker only what kind it was; the barrier logs its text.
    // Its answer for a meeting no longer on the board is dropped.
    m_database.request(
        [=](Connection& c) {
            return AttendanceTally::run(c, *expected, *leave, devices, start, end);
        },
        [this](Reply<TallyResult> reply) {
            arrived(reply);
            emit settled();
        },
        { &m_lane, &m_choice.generation() });
}

void TallySchedule::arrived(Reply<TallyResult>& reply)
{
    if (!reply.ok()) {
        // Lists and counts stay as they were; the marker says they are stale, and why.
        m_health.markStale(reply.failure().kind);
        return;
    }
    TallyResult& result = reply.value();
    {
        // Only what the tally rebuilds is touched; the expected set does not change.
        RowSet* const kept[] = { &m_state.ads_result2, &m_state.ads_result3 };
        SuspendViews suspended({ kept[0], kept[1] });
        RowSet::Bookmark marks[2];
        for (int i = 0; i < 2; ++i)
            marks[i] = kept[i]->isOpen() ? kept[i]->bookmark() : RowSet::Bookmark();
        take(result);
        for (int i = 0; i < 2; ++i) {
            if (kept[i]->bookmarkValid(marks[i]))
                kept[i]->gotoBookmark(marks[i]);
            kept[i]->freeBookmark(marks[i]);
        }
    }
    // The result now holds the rows the board showed before: freed on the worker.
    auto old = std::make_shared<TallyResult>(std::move(result));
    m_database.freeLater([old]() mutable { old.reset(); });
    // Sign-ins whose rows could not be looked up: the operator checks this list now.
    m_signIns.tallied();
    m_health.markFresh();
}

void TallySchedule::begin(TallyResult& first)
{
    {
        SuspendViews suspended({ &m_state.ads_result2, &m_state.ads_result3 });
        take(first);
    }
    Timer1->start();
}

void TallySchedule::take(TallyResult& result)
{
    m_state.ads_Result.take(result.swipers);
    m_state.ads_result2.take(result.arrived);
    m_state.ads_result3.take(result.absent);
    // A manual sign-in is marked until a tally finds the person's swipe.
    m_signIns.arrivedTaken();
    // The leave set is walked to its end with its views following.
    if (m_state.ads_result4.isOpen())
        m_state.ads_result4.last();
    m_awayCount = int(result.leaveLines.size());

    BoardTally tally;
    tally.absentLines = std::move(result.absentLines);
    tally.leaveLines = std::move(result.leaveLines);
    tally.counts = counts();
    const RowTable& arrivedSet = m_state.ads_result2.table();
    // The first swipe times stay the driver's text in the set (cheap to read on the worker);
    // they are read once here for every figure that needs them.
    const QList<StoredTime> times = ArrivalTimes::all(arrivedSet);
    tally.late = Lateness::lateCount(m_state.MeetingStart, times);
    tally.latest = LatestArrivals::entries(arrivedSet, times);
    tally.pace = ArrivalPace::bin(times, m_state.SignInStart, m_state.SignInEnd);
    tally.meetingStart = m_state.MeetingStart;
    tally.departments
        = DepartmentTally::compute(m_state.ads_source.table(), m_state.ads_result2.table());
    emit shown(tally);
}

BoardCounts TallySchedule::counts() const
{
    auto count = [](const RowSet& set) { return set.isOpen() ? set.recordCount() : 0; };
    BoardCounts c;
    c.expected = count(m_state.ads_source);
    c.arrived = count(m_state.ads_result2);
    c.absent = count(m_state.ads_result3);
    c.away = m_awayCount;
    return c;
}
