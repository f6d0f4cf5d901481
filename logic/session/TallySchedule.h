// The tally and its schedule: Timer1's ticks, a tally every tenth, the snapshots of the expected
// and leave sets it reads, and the sets and lines it puts in place. A refresh reads only the
// swipes since shortly before the latest one counted and merges them into the swipers kept from
// the tally before; a full read comes first for each meeting, after every failure, every five
// minutes, and whenever the tally is asked for by hand.
#pragma once

#include "logic/db/DatabaseReply.h"
#include "logic/session/BoardTally.h"
#include "logic/tally/AttendanceTally.h"

#include <QDateTime>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class BoardDatabase;
class BoardState;
class ConnectionHealth;
class MeetingChoice;
class RowSet;
class SignInDesk;
class QTimer;

class TallySchedule : public QObject
{
    Q_OBJECT

public:
    // choice: the meeting on the board, whose generation a tally is counted for and whose
    // selection out skips the tally; it is only asked once ticks and tallies run.
    TallySchedule(BoardDatabase& database, BoardState& state, const MeetingChoice& choice,
        ConnectionHealth& health, SignInDesk& signIns, QObject* parent = nullptr);

    // A full tally, asked for by hand: skipped without devices (once the meeting's first tally
    // was shown), while one runs, or while a selection is out.
    void tally();
    // The periodic tally, Timer1's tenth tick: reads only the swipes since shortly before the
    // latest counted, unless a full read is due; skipped as tally() is.
    void refresh();
    // Timer1's tick: the clock, then refresh() every tenth tick.
    void tick();
    // Timer1, which runs the ticks: started by a selection, it runs from then on.
    QTimer* timer() const { return Timer1; }
    // The board is shown again: the refresh counter goes to 0 and Timer1 stops.
    void stop();
    BoardCounts counts() const;
    // Whether a tally of the meeting on the board has been shown; until then its counts and
    // its arrived and absent lists are not known.
    bool tallied() const { return m_tallied; }

    // How the last tally shown read the swipes.
    enum class Read { None, Full, Since };
    Read lastRead() const { return m_lastRead; }
    // The clock the five-minute full read follows (the current time unless a test drives it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    static constexpr int FullReadSeconds = 300;
    // A tally whose statement takes longer than this writes one log line per meeting and run
    // that names the index a refresh needs.
    static constexpr int SlowTallyMilliseconds = 1000;
    static QString slowTallyText(int meetingNo, qint64 milliseconds);

    // Another meeting's sets are in place: the snapshots taken of the previous ones and the
    // swipers counted for it go; its counts are not known until its first tally answers.
    void meetingChanged();
    // A selection was applied: Timer1 runs from now on and the meeting's first tally (a full
    // one) goes out. Failing, it leaves the meeting chosen with its counts unknown, and every
    // refresh tries again.
    void begin();

signals:
    // Timer1 ticked (the clock's moment).
    void ticked();
    // The sets of a tally (or a selection) are in place.
    void shown(const BoardTally& tally);
    // A tally's result was shown, or its failure marked.
    void settled();

private:
    // What a tally's job gives back: the result, and the swipers it counted (kept for the next
    // refresh's merge) with the latest first swipe time among the swipes it read.
    struct Answer
    {
        TallyResult result;
        std::shared_ptr<const RowTable> swipers;
        QDateTime latest;
        bool full = true;
        qint64 milliseconds = 0;
    };
    void send(bool full);
    void arrived(Reply<Answer>& reply);
    // Puts a tally's sets in place and gives its lines out.
    void take(TallyResult& result);
    // The expected and leave sets as the tally is to see them, grid edits included; taken
    // again only after they changed.
    std::shared_ptr<const RowTable> snapshot(
        const RowSet& set, std::shared_ptr<const RowTable>& cache);

    BoardDatabase& m_database;
    BoardState& m_state;
    const MeetingChoice& m_choice;
    ConnectionHealth& m_health;
    SignInDesk& m_signIns;
    QTimer* Timer1 = nullptr;
    RequestLane m_lane;
    int m_awayCount = 0;
    std::shared_ptr<const RowTable> m_expectedSnapshot;
    std::shared_ptr<const RowTable> m_leaveSnapshot;
    bool m_tallied = false;
    Read m_lastRead = Read::None;
    // The swipers of the last tally shown and the latest swipe read for this meeting;
    // a refresh reads from shortly before it. Dropped with the meeting and after a failure.
    std::shared_ptr<const RowTable> m_counted;
    QDateTime m_latest;
    QDateTime m_lastFull;
    // When the last read that answered went out, on the board's clock.
    QDateTime m_lastReadAt;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    // The meetings whose slow tally was logged in this run.
    QSet<int> m_slowLogged;
};
