// The tally and its schedule: Timer1's ticks, a tally every tenth, the snapshots of the expected
// and leave sets it reads, and the sets and lines it puts in place.
#pragma once

#include "logic/db/DatabaseReply.h"
#include "logic/session/BoardTally.h"
#include "logic/tally/AttendanceTally.h"

#include <QObject>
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

    // The tally: skipped without devices, while one runs, or while a selection is out.
    void tally();
    // Timer1's tick: the clock, then the tally every tenth tick.
    void tick();
    // Timer1, which runs the ticks: started by a selection, it runs from then on.
    QTimer* timer() const { return Timer1; }
    // The board is shown again: the refresh counter goes to 0 and Timer1 stops.
    void stop();
    BoardCounts counts() const;

    // Another meeting's sets are in place: the snapshots taken of the previous ones go.
    void meetingChanged();
    // A selection's first tally: its sets and lines, and Timer1 runs from now on.
    void begin(TallyResult& first);

signals:
    // Timer1 ticked (the clock's moment).
    void ticked();
    // The sets of a tally (or a selection) are in place.
    void shown(const BoardTally& tally);
    // A tally's result was shown, or its failure marked.
    void settled();

private:
    void arrived(Reply<TallyResult>& reply);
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
};
