// The board's way to its database: work goes to a worker thread, results come back as calls on
// the user-interface thread, and a statement the server holds up is given up on in time.
#pragma once

#include "logic/BoardWorker.h"
#include "logic/StatementDeadline.h"

#include <QMap>
#include <QObject>
#include <functional>

class QThread;

class BoardDatabase : public QObject
{
    Q_OBJECT

public:
    using Work = BoardWorker::Job;
    // Called on the user-interface thread: true when the work ran to its end, false when it
    // was given up on (a statement passed the deadline, or no worker could be started).
    // Given up on, the work may still be running on its abandoned worker, or may never have
    // started: a callback told completed=false touches nothing the work was given (its result
    // is still being written, or was never filled in); it builds its own failure value.
    using Then = std::function<void(bool completed)>;
    // Called on the user-interface thread for work posted with postReportingLate once the
    // work can no longer run, when then(false) was called for it before (or instead): ran is
    // true when it ran to its end on its abandoned worker (what it was given is complete
    // now), false when it never started and never will.
    using Late = std::function<void(bool ran)>;

    explicit BoardDatabase(QObject* parent = nullptr);
    ~BoardDatabase() override;

    // The longest a single statement may take before the board gives up on it (milliseconds).
    // The drivers' own statement limit is set a second shorter.
    void setDeadline(int milliseconds);
    int deadline() const { return m_deadline.limit(); }

    // Queues the work on the current worker (starting one when there is none). The work runs
    // on the worker's thread with its connection and must touch nothing of the caller's but
    // what it was given; then runs on this thread afterwards.
    void post(const Work& work, const Then& then);
    // As post, for work whose effect must be known even when it is given up on (a write).
    // Given up on, then(false) is called as for other work, and late(ran) follows once the
    // stuck worker ended it or dropped it. When no worker can be started, late(false) is
    // called at once instead of then.
    void postReportingLate(const Work& work, const Then& then, const Late& late);

    bool idle() const { return m_pending.isEmpty(); }

    // What the last work answered with completed == false was given up in: a statement that
    // ran past the deadline, opening a connection (the server did not let it in within three
    // deadlines), or no worker at all (too many still hang). Read it in the Then call.
    enum class GiveUp { Statement, Opening, NoWorker };
    GiveUp lastGiveUp() const { return m_lastGiveUp; }

    // Runs drop on the worker's thread after what is queued there (on this thread when there
    // is no worker): freeing large results there keeps the user-interface thread free.
    void freeLater(const std::function<void()>& drop);

    // Workers given up on whose blocked call has not returned yet (process-wide). While there
    // are MaxStuckWorkers of them no new one is started: the work fails at once.
    static int stuckWorkers();
    static constexpr int MaxStuckWorkers = 4;
    // Waits up to the time given for the stuck workers to end; true when none is left.
    static bool waitForStuckWorkers(int milliseconds);

signals:
    // A statement passed the deadline: its worker and connection were given up on, and
    // everything that was out on it failed.
    void gaveUp();

private:
    // Late reports are owed for work of this ticket, queued on the worker of this serial.
    struct LateReport
    {
        Late late;
        quint64 worker = 0;
    };

    bool startWorker();
    quint64 queueWork(const Work& work, const Then& then, bool reportsEnd);
    void finished(quint64 ticket);
    // A job posted with postReportingLate ended (ran) or was skipped on its worker.
    void ended(quint64 ticket, bool ran);
    // The worker of this serial has ended: what it never started never will.
    void workerEnded(quint64 worker);
    void abandon();
    // Takes the worker off this object: nothing it announces arrives any more, nothing queued
    // on it runs, the deadline stops. Returns its thread (null when there was no worker).
    QThread* detachWorker();
    // For the destructor: a worker between statements is ended and waited for (2 s at most);
    // one in a blocked call is left to end by itself.
    void releaseAndWait();
    // For the deadline: the worker is left to end by itself when its blocked call returns.
    void abandonWorker();
    // Counts the thread among the stuck workers until it finishes, deletes it then, and asks
    // it to quit.
    static void endWhenFinished(QThread* thread);

    StatementDeadline m_deadline;
    QThread* m_thread = nullptr;
    BoardWorker* m_worker = nullptr;
    QMap<quint64, Then> m_pending;
    QMap<quint64, LateReport> m_late;
    quint64 m_nextTicket = 1;
    quint64 m_workerSerial = 0;
    GiveUp m_lastGiveUp = GiveUp::Statement;
};
