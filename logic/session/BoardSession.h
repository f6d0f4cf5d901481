// The board's conversation with its database, without a widget: the catalogue, the selection of a
// meeting, the tally and its schedule, manual sign-ins and whether what is shown is stale.
#pragma once

#include "data/Connection.h"
#include "logic/db/BoardDatabase.h"
#include "logic/session/BoardState.h"
#include "logic/session/CatalogueLoad.h"
#include "logic/session/MeetingSelection.h"
#include "logic/session/SelectionLoad.h"
#include "logic/session/StartupMeeting.h"
#include "logic/signin/ManualSignIn.h"
#include "logic/tally/ArrivalPace.h"
#include "logic/tally/DepartmentTally.h"
#include "logic/tally/LatestArrivals.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <memory>

class QTimer;

// Work goes out on the board's worker (BoardDatabase) and comes back as finished values: the
// signals below, and the getters they leave behind. A window shows them; nothing here waits for
// the server. Work given up on (its statement passed the deadline) is answered with a failure of
// its own: nothing the stuck worker may still write is read.
class BoardSession : public QObject
{
    Q_OBJECT

public:
    // The counts on the board. Away is the leave list's length after the last tally.
    struct Counts
    {
        int expected = 0;
        int arrived = 0;
        int absent = 0;
        int away = 0;
    };

    // What a tally (or a selection's first tally) gives the board to show.
    struct Tally
    {
        Counts counts;
        QStringList absentLines;
        QStringList leaveLines;
        // Arrived and expected by department, lowest share first.
        QList<DepartmentTally::Department> departments;
        // Arrivals whose first swipe is after the meeting's start.
        int late = 0;
        // The arrivals with their first swipe times, newest first.
        QList<LatestArrivals::Entry> latest;
        // The arrivals' first swipes binned over the sign-in window, and the meeting's start
        // that the pace chart marks.
        ArrivalPace::Bins pace;
        QDateTime meetingStart;
    };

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
    void reloadCatalogue();
    bool catalogueLoaded() const { return m_catalogueLoaded; }
    // The selector's items as last read, one per row of cds_hy.
    const QStringList& catalogueItems() const { return m_items; }
    // The index of a meeting's first item; -1 when the catalogue has none.
    int itemOfMeeting(int meetingNo) const;
    // The row of cds_hy (and the index of its item) of the meeting on the board: the row its
    // selection chose, followed through catalogue reloads by its whole item; -1 before the
    // first selection and when a reload no longer has the meeting.
    int shownRow() const { return m_shownRow; }
    // The item a reloaded catalogue keeps selected for the selector's text: for the meeting on
    // the board (the text is shownText, empty before the first), its row shownRow when given,
    // else the item that is the text, else the first item of the text's number (its item
    // changed); for any other text the item that is the text; -1 when the text stays as it is
    // (being typed).
    static int keptItem(
        const QStringList& items, const QString& text, const QString& shownText, int shownRow = -1);
    // The meeting to select by itself, once, when the catalogue is read (the command line's).
    void setStartupMeeting(const StartupMeeting& meeting) { m_startupMeeting = meeting; }

    // Selects the meeting of a selector text ("17; ..." or "17;"). row: the item picked, which
    // is that row of cds_hy and is selected itself when its item is the text (several rows may
    // carry one number); otherwise (typed, or -1) the first row of the text's number. Raises a
    // StationError when it is refused at once (catalogue not read, number unknown or not a
    // number, a catalogue value that cannot be read); otherwise the load goes out and
    // meetingSelected() or selectionRefused() follows. A later selection supersedes one still
    // out.
    void select(const QString& selectorText, int row = -1);
    bool selectionOut() const { return m_selectionLane.out(); }
    // Counts up with every meeting applied; a result of older work is dropped.
    quint64 generation() const { return m_generation.value(); }

    // The tally: skipped without devices, while one runs, or while a selection is out.
    void tally();
    // Timer1's tick: the clock, then the tally every tenth tick.
    void tick();
    // Timer1, which runs the ticks: started by a selection, it runs from then on (the person
    // list window holds its own rows instead of stopping it).
    QTimer* refreshTimer() const { return Timer1; }

    // Writes a manual sign-in for the employee number on the worker, unless the person counts
    // as arrived after the last tally or was signed in by hand already; manualSignInFinished()
    // follows, once or (when the outcome is not known at once) twice. A written one is marked
    // on the absent list until a tally finds the swipe.
    void requestManualSignIn(const QString& gh, const QString& name);
    const ManualSignIn& manualSignIn() const { return m_manualSignIn; }
    ManualSignIn& manualSignIn() { return m_manualSignIn; }
    const QSet<QString>& manualSignIns() const { return m_manualSignIns; }
    static QString manualSignInNote() { return QStringLiteral("已手动签到"); }

    // Stale: the last tally or selection could not be read, or the catalogue could not be read
    // at start; failure() says whether the connection broke (or could not be made), a
    // statement was refused or one ran past its time limit.
    bool stale() const { return m_stale; }
    Connection::Failure failure() const { return m_failure; }
    // The board has not reached its database yet: the catalogue could not be read at start for
    // want of a connection. It is tried again every 10 s.
    bool cannotConnect() const
    {
        return m_stale && m_failure == Connection::Failure::Connection && !m_catalogueLoaded;
    }
    // When the last tally that completed finished; null before the first.
    QDateTime lastGoodTally() const { return m_lastGoodTally; }
    // The meeting on the board has no devices: nobody can arrive.
    bool noDevices() const { return m_noDevices; }
    // The fault marker while stale, empty otherwise: "无法连接数据库" (never connected),
    // "连接中断" (the connection was lost), "数据库应答超时" (a statement ran past its time
    // limit while the server still answers) or "数据读取失败" (the server refused a read), with
    // the time of the last good tally.
    QString faultMarker() const;
    // The status line's words at the moment now, and whether they warn (shown red): the fault
    // marker comes first, then "本会议没有签到设备", then the sign-in window against now
    // (SignInStatus::text).
    QString statusText(const QDateTime& now = QDateTime::currentDateTime()) const;
    bool statusWarns() const { return m_stale || m_noDevices; }
    Counts counts() const;

signals:
    // The catalogue was read: one selector item per meeting. keepSelection: a reload, where the
    // operator's text and the meeting shown stay.
    void catalogueArrived(const QStringList& items, bool keepSelection);
    // The startup meeting is at this row of the catalogue (and of its items).
    void startupMeetingFound(int row);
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
    void loadCatalogue(bool firstLoad);
    void catalogueFailed(const DatabaseFailure& failure, bool firstLoad);
    void catalogueLoaded(CatalogueLoad::Result& result, bool firstLoad);
    void reportSkippedRows(const CatalogueLoad::Result& result);
    void selectStartupMeeting();
    // row and item: the catalogue row the selection chose, and its item then.
    void selectionArrived(const SelectionLoad::Request& request, const MeetingHeader& header,
        int row, const QString& item, Reply<SelectionLoad::Result>& reply);
    void applySelection(const SelectionLoad::Request& request, const MeetingHeader& header, int row,
        const QString& item, SelectionLoad::Result& result);
    // The row of the meeting on the board in a catalogue just read; -1 when it has gone.
    int rowOfShownMeeting() const;
    void tallyArrived(Reply<TallyResult>& reply);
    // Puts a tally's sets in place and gives its lines out.
    void takeTally(TallyResult& result);
    void markStale(Connection::Failure failure);
    void markFresh();
    void manualSignInTold(
        const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text);
    // The catalogue was read: a fault marked before the first connection goes; the time of the
    // last good tally stays.
    void clearStartFault();
    // After work was given up on in a statement: asks a fresh connection whether the server
    // still answers; when it does not, the board is marked as having lost its connection.
    void checkServerAnswers();
    // The expected and leave sets as the tally is to see them, grid edits included; taken
    // again only after they changed.
    std::shared_ptr<const RowTable> snapshot(
        const RowSet& set, std::shared_ptr<const RowTable>& cache);

    // The state outlives the database, so no answer can arrive at a set already gone.
    BoardState m_state;
    BoardDatabase m_database;
    // After the database, which it posts to.
    ManualSignIn m_manualSignIn { m_database };
    QTimer* Timer1 = nullptr;
    // Reads the catalogue again every 10 s while it could not be read.
    QTimer* m_catalogueRetry = nullptr;
    bool m_catalogueLoaded = false;
    // The catalogue's read while one is out; a retry or a reload waits for its answer.
    RequestLane m_catalogueLane;
    bool m_catalogueErrorShown = false;
    QSet<QString> m_reportedBadRows;
    bool m_duplicatesReported = false;
    QStringList m_items;
    int m_shownRow = -1;
    QString m_shownItem; // the item of m_shownRow when it was last read
    StartupMeeting m_startupMeeting;
    // The selection whose load is out: a later one supersedes it.
    RequestLane m_selectionLane;
    Generation m_generation;
    RequestLane m_tallyLane;
    bool m_noDevices = false;
    bool m_stale = false;
    Connection::Failure m_failure = Connection::Failure::None;
    QDateTime m_lastGoodTally;
    // Counts up with every answer that clears a fault; a server check started before one is
    // not applied.
    Generation m_answers;
    RequestLane m_serverCheckLane;
    int m_awayCount = 0;
    // Employee numbers signed in by hand whose swipe no tally has found yet.
    QSet<QString> m_manualSignIns;
    std::shared_ptr<const RowTable> m_expectedSnapshot;
    std::shared_ptr<const RowTable> m_leaveSnapshot;
};
