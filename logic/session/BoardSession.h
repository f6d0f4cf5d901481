// The board's conversation with its database, without a widget: the catalogue, the selection of a
// meeting, the tally and its schedule, manual sign-ins and whether what is shown is stale.
#pragma once

#include "data/Connection.h"
#include "logic/db/BoardDatabase.h"
#include "logic/session/BoardState.h"
#include "logic/session/BoardTally.h"
#include "logic/session/CatalogueFeed.h"
#include "logic/session/ConnectionHealth.h"
#include "logic/session/MeetingChoice.h"
#include "logic/session/SignInDesk.h"
#include "logic/session/StartupMeeting.h"
#include "logic/session/TallySchedule.h"
#include "logic/signin/ManualSignIn.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>

class QTimer;

// What the window talks to. Work goes out on the board's worker (BoardDatabase) and comes back
// as finished values: the signals below, and the getters they leave behind; nothing here waits
// for the server. Each part owns its requests and its state: the catalogue (CatalogueFeed), the
// meeting on the board (MeetingChoice), the tally's schedule (TallySchedule), manual sign-ins
// (SignInDesk) and whether what is shown is stale (ConnectionHealth); this forwards to them.
class BoardSession : public QObject
{
    Q_OBJECT

public:
    using Counts = BoardCounts;
    using Tally = BoardTally;

    explicit BoardSession(QObject* parent = nullptr);
    ~BoardSession() override;

    BoardState& state() { return m_state; }
    const BoardState& state() const { return m_state; }
    // The way to the database: the connection Rs1 lives on the worker thread behind it.
    BoardDatabase& database() { return m_database; }
    // True while no work of the session is out.
    bool idle() const { return m_database.idle(); }

    // The catalogue. start() is the board being shown: the refresh counter goes to 0, the
    // refresh stops and the catalogue loads (read again every 10 s until it loads).
    void start();
    // Reads the catalogue again (the drop-down opening); the list read earlier stays when it
    // cannot be read now.
    void reloadCatalogue() { m_catalogue.reload(); }
    bool catalogueLoaded() const { return m_catalogue.loaded(); }
    // The selector's items as last read, one per row of cds_hy.
    const QStringList& catalogueItems() const { return m_catalogue.items(); }
    // The index of a meeting's first item; -1 when the catalogue has none.
    int itemOfMeeting(int meetingNo) const { return m_catalogue.itemOfMeeting(meetingNo); }
    // The row of cds_hy of the meeting on the board (CatalogueFeed::shownRow).
    int shownRow() const { return m_catalogue.shownRow(); }
    // The item a reloaded catalogue keeps selected for the selector's text
    // (CatalogueFeed::keptItem).
    static int keptItem(
        const QStringList& items, const QString& text, const QString& shownText, int shownRow = -1)
    {
        return CatalogueFeed::keptItem(items, text, shownText, shownRow);
    }
    // The meeting to select by itself, once, when the catalogue is read (the command line's).
    void setStartupMeeting(const StartupMeeting& meeting)
    {
        m_catalogue.setStartupMeeting(meeting);
    }

    // Selects the meeting of a selector text (MeetingChoice::select): raises a StationError
    // when it is refused at once, otherwise meetingSelected() or selectionRefused() follows. A
    // later selection supersedes one still out.
    void select(const QString& selectorText, int row = -1) { m_choice.select(selectorText, row); }
    bool selectionOut() const { return m_choice.out(); }
    // Counts up with every meeting applied; a result of older work is dropped.
    quint64 generation() const { return m_choice.generation().value(); }

    // A full tally, asked for by hand: skipped without devices, while one runs, or while a
    // selection is out.
    void tally() { m_schedule.tally(); }
    // Timer1's tick: the clock, then the refresh every tenth tick (TallySchedule::refresh).
    void tick() { m_schedule.tick(); }
    // The tally's schedule: how the last tally read, and the clock of its full reads.
    TallySchedule& tallySchedule() { return m_schedule; }
    // Timer1, which runs the ticks: started by a selection, it runs from then on (the person
    // list window holds its own rows instead of stopping it).
    QTimer* refreshTimer() const { return m_schedule.timer(); }

    // Writes a manual sign-in for the employee number on the worker, unless the person counts
    // as arrived after the last tally or was signed in by hand already; manualSignInFinished()
    // follows, once or (when the outcome is not known at once) twice. A written one is marked
    // on the absent list until a tally finds the swipe.
    void requestManualSignIn(const QString& gh, const QString& name)
    {
        m_signIns.request(gh, name);
    }
    const ManualSignIn& manualSignIn() const { return m_signIns.manualSignIn(); }
    ManualSignIn& manualSignIn() { return m_signIns.manualSignIn(); }
    QSet<QString> manualSignIns() const { return m_signIns.marked(); }
    // The times of those manual sign-ins (invalid for one this board wrote and has not read).
    const QMap<QString, QDateTime>& manualSignInTimes() const { return m_signIns.marks(); }
    // Every manual sign-in of the meeting as last read, also of those a tally counts by now
    // (SignInDesk::signedInByHand).
    const QMap<QString, QDateTime>& signedInByHand() const { return m_signIns.signedInByHand(); }
    // The absent list's mark: "已手动签到 08:52" ("已手动签到" without a time).
    static QString manualSignInNote(const QDateTime& at = QDateTime())
    {
        return SignInDesk::note(at);
    }

    // Whether what is shown is stale, and why (ConnectionHealth).
    bool stale() const { return m_health.stale(); }
    Connection::Failure failure() const { return m_health.failure(); }
    bool cannotConnect() const { return m_health.cannotConnect(); }
    QDateTime lastGoodTally() const { return m_health.lastGoodTally(); }
    bool noDevices() const { return m_health.noDevices(); }
    QString faultMarker() const { return m_health.faultMarker(); }
    // Until the catalogue's first read answers (and while nothing has failed yet) the board
    // says it waits for its database; then the health's words.
    QString statusText(const QDateTime& now = QDateTime::currentDateTime()) const
    {
        if (!m_catalogue.loaded() && !m_health.stale())
            return waitingText();
        return m_health.statusText(now);
    }
    static QString waitingText() { return QStringLiteral("正在等待数据库应答…"); }
    bool statusWarns() const { return m_health.statusWarns(); }
    Counts counts() const { return m_schedule.counts(); }
    // What the last tally of the meeting on the board gave the board (tallyShown); a default
    // one, not tallied, until the meeting's first tally answered.
    const Tally& lastTally() const { return m_lastTally; }

signals:
    // The catalogue was read: one selector item per meeting. keepSelection: a reload, where the
    // operator's text and the meeting shown stay.
    void catalogueArrived(const QStringList& items, bool keepSelection);
    // The startup meeting is at this row of the catalogue (and of its items).
    void startupMeetingFound(int row);
    // A required startup meeting (StartupMeeting::required) is missing from the register or
    // shared by several of its rows: the text that ends the program.
    void startupMeetingRefused(const QString& text);
    // A text for the error report: the catalogue could not be read (once until it loads),
    // catalogue rows were left out, several meetings carry one number (once, at the first
    // load), a selection failed, the startup meeting is unknown.
    void errorReported(const QString& text);
    // A selection loaded whole and replaced the meeting; its tally follows at once.
    void meetingSelected(int meetingNo, const MeetingHeader& header);
    // A selection failed after it went out: the previous meeting stays whole.
    void selectionRefused();
    // The sets of a tally (or a selection) are in place.
    void tallyShown(const BoardSession::Tally& tally);
    // stale(), failure(), lastGoodTally() or noDevices() may have changed.
    void connectionStateChanged();
    // What is known of a manual sign-in: text is the operator's message.
    void manualSignInFinished(
        const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text);
    // Timer1 ticked (the clock's moment).
    void ticked();
    // A selection or a catalogue load finished (applied or refused).
    void selectionSettled();
    // A tally's result was shown, or its failure marked.
    void tallySettled();

private:
    // The state outlives the database, so no answer can arrive at a set already gone; the
    // parts come after the database, which they send their work to. The schedule is given the
    // choice before the choice is made; it asks it only once ticks and tallies run.
    BoardState m_state;
    Tally m_lastTally;
    BoardDatabase m_database;
    ConnectionHealth m_health { m_database, m_state, this };
    SignInDesk m_signIns { m_database, m_state, this };
    CatalogueFeed m_catalogue { m_database, m_state, m_health, this };
    TallySchedule m_schedule { m_database, m_state, m_choice, m_health, m_signIns, this };
    MeetingChoice m_choice { m_database, m_state, m_catalogue, m_health, m_signIns, m_schedule,
        this };
};
