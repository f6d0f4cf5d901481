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
#include "logic/tally/SwiperMerge.h"

#include <QDebug>
#include <QElapsedTimer>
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
        refresh();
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
    m_counted.reset();
    m_latest = QDateTime();
    m_lastFull = QDateTime();
    m_tallied = false;
    m_lastRead = Read::None;
    m_awayCount = 0;
}

void TallySchedule::begin()
{
    Timer1->start();
    send(true);
}

void TallySchedule::tally()
{
    send(true);
}

void TallySchedule::refresh()
{
    // A full read when nothing of this meeting is kept (its first tally, or after a failure)
    // and every five minutes, which counts the swipes stored late with times further back.
    const QDateTime now = m_clock();
    const bool due = !m_counted || !m_lastFull.isValid()
        || m_lastFull.secsTo(now) >= FullReadSeconds || now < m_lastFull;
    send(due);
}

QString TallySchedule::slowTallyText(int meetingNo, qint64 milliseconds)
{
    return QStringLiteral("the tally of meeting %1 took %2 ms: an index on T_KQ_SJCJ (SBDZ, SKSJ) "
                          "including GH keeps every refresh cheap (README, \"The index a site "
                          "should have\")")
        .arg(meetingNo)
        .arg(milliseconds);
}

void TallySchedule::send(bool full)
{
    // Without devices nobody can arrive: the one tally that says so needs no server.
    if (m_state.DeviceList.isEmpty() && m_tallied)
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
    const std::shared_ptr<const RowTable> counted = full ? nullptr : m_counted;
    // A swipe stamped ahead of the clock (a reader's clock running fast) would carry the next
    // read past swipes still to come: it starts no later than the previous read went out.
    QDateTime seen = m_latest;
    if (seen.isValid() && m_lastReadAt.isValid() && m_lastReadAt < seen)
        seen = m_lastReadAt;
    const QDateTime since = AttendanceTally::refreshStart(seen, start);
    const QDateTime sentAt = m_clock();
    // A tally's failure says on the marker only what kind it was; the barrier logs its text.
    // Its answer for a meeting no longer on the board is dropped.
    m_database.request(
        [=](Connection& c) {
            Answer answer;
            QElapsedTimer took;
            took.start();
            if (counted) {
                RowTable fresh;
                answer.result = AttendanceTally::runSince(
                    c, *expected, *leave, devices, start, end, *counted, since, &fresh);
                answer.latest = SwiperMerge::latest(fresh);
                answer.full = false;
            } else {
                answer.result = AttendanceTally::run(c, *expected, *leave, devices, start, end);
                answer.latest = SwiperMerge::latest(answer.result.swipers);
            }
            answer.milliseconds = took.elapsed();
            // The next refresh merges into these swipers; the board's own set may be edited.
            answer.swipers = std::make_shared<const RowTable>(answer.result.swipers);
            return answer;
        },
        [this, sentAt](Reply<Answer> reply) {
            if (reply.ok() && reply.value().full)
                m_lastFull = sentAt;
            if (reply.ok())
                m_lastReadAt = sentAt;
            arrived(reply);
            emit settled();
        },
        { &m_lane, &m_choice.generation() });
}

void TallySchedule::arrived(Reply<Answer>& reply)
{
    if (!reply.ok()) {
        // Lists and counts stay as they were (unknown before the meeting's first tally); the
        // marker says they are stale, and why. The next refresh reads everything again: what
        // was stored meanwhile may lie anywhere in the window.
        m_counted.reset();
        m_health.markStale(reply.failure().kind);
        return;
    }
    Answer& answer = reply.value();
    if (answer.milliseconds > SlowTallyMilliseconds && !m_slowLogged.contains(m_state.MeetingNo)) {
        m_slowLogged.insert(m_state.MeetingNo);
        qWarning().noquote() << slowTallyText(m_state.MeetingNo, answer.milliseconds);
    }
    m_counted = std::move(answer.swipers);
    if (answer.full)
        m_latest = answer.latest;
    else if (answer.latest.isValid() && (!m_latest.isValid() || answer.latest > m_latest))
        m_latest = answer.latest;
    m_lastRead = answer.full ? Read::Full : Read::Since;
    m_tallied = true;
    TallyResult& result = answer.result;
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
    c.tallied = m_tallied;
    return c;
}
