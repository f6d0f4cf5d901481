// The choice of the meeting on the board: a selector text checked against the catalogue, the
// meeting's sets loaded aside, and applied whole (or refused, the previous meeting kept whole).
#pragma once

#include "logic/db/DatabaseReply.h"
#include "logic/session/MeetingSelection.h"
#include "logic/session/SelectionLoad.h"

#include <QObject>
#include <QString>

class BoardDatabase;
class BoardState;
class CatalogueFeed;
class ConnectionHealth;
class SignInDesk;
class TallySchedule;

class MeetingChoice : public QObject
{
    Q_OBJECT

public:
    MeetingChoice(BoardDatabase& database, BoardState& state, CatalogueFeed& catalogue,
        ConnectionHealth& health, SignInDesk& signIns, TallySchedule& schedule,
        QObject* parent = nullptr);

    // Selects the meeting of a selector text ("17; ..." or "17;"). row: the item picked, which
    // is that row of cds_hy and is selected itself when its item is the text (several rows may
    // carry one number); otherwise (typed, or -1) the first row of the text's number. Raises a
    // StationError when it is refused at once (catalogue not read, number unknown or not a
    // number, a catalogue value that cannot be read); otherwise the load goes out and
    // selected() or refused() follows. A later selection supersedes one still out.
    void select(const QString& selectorText, int row = -1);
    bool out() const { return m_lane.out(); }
    // Counts up with every meeting applied; a reply made for an older one is dropped.
    const Generation& generation() const { return m_generation; }

signals:
    // A selection loaded whole and replaced the meeting; its tally follows at once.
    void selected(int meetingNo, const MeetingHeader& header);
    // A selection failed after it went out: the previous meeting stays whole.
    void refused();
    // Why a selection failed.
    void errorReported(const QString& text);
    // A selection's load finished (applied or refused).
    void settled();

private:
    // row and item: the catalogue row the selection chose, and its item then.
    void arrived(const SelectionLoad::Request& request, const MeetingHeader& header, int row,
        const QString& item, Reply<SelectionLoad::Result>& reply);
    void apply(const SelectionLoad::Request& request, const MeetingHeader& header, int row,
        const QString& item, SelectionLoad::Result& result);

    BoardDatabase& m_database;
    BoardState& m_state;
    CatalogueFeed& m_catalogue;
    ConnectionHealth& m_health;
    SignInDesk& m_signIns;
    TallySchedule& m_schedule;
    // The selection whose load is out: a later one supersedes it.
    RequestLane m_lane;
    Generation m_generation;
};
