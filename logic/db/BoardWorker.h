// The thread-side end of the board's database work: one connection, jobs run one after another.
#pragma once

#include "data/Connection.h"
#include "data/StatementInterrupt.h"
#include "data/StatementWatch.h"

#include <QObject>
#include <atomic>
#include <functional>

// Lives in a thread of its own, with a connection opened and closed in that thread (a
// QSqlDatabase belongs to the thread that opened it). A job given up on by the board still
// runs to its end, as a blocked driver call cannot be interrupted (a SQLite statement is, see
// interruptStatement); what is queued behind it is dropped.
class BoardWorker : public QObject
{
    Q_OBJECT

public:
    using Job = std::function<void(Connection&)>;

    BoardWorker(const QString& connectionName, int queryTimeoutSeconds);
    ~BoardWorker() override; // closes the connection, in the worker's thread

    // From the board's thread: the job runs on the worker's thread after what is queued
    // there (see run). reportsEnd: ended(ticket, ran) follows the job in every case, also
    // when it was given up on (see run).
    void queue(quint64 ticket, const Job& job, bool reportsEnd = false);
    // From the board's thread: drop runs on the worker's thread after what is queued there
    // (on a worker given up on it may never run; what it holds is freed all the same).
    void queueDrop(const std::function<void()>& drop);

    // Runs in the worker's thread; emits done(ticket) afterwards unless given up. A job that
    // reports its end emits ended(ticket, ran) after that, given up or not: ran is false when
    // it was skipped because the worker had been given up on before it started.
    void run(quint64 ticket, const Job& job, bool reportsEnd = false);

    // From any thread: nothing queued runs any more, and no result is announced.
    void giveUp() { m_givenUp.store(true); }
    bool givenUp() const { return m_givenUp.load(); }

    const StatementWatch& watch() const { return m_watch; }
    // From any thread, while the worker lives: stops the statement running on a SQLite
    // connection, which then fails at once; false where nothing could be interrupted (no
    // connection open, another driver, a job that reports its end: a write runs on).
    bool interruptStatement() { return m_interrupt.interrupt(); }

    // Inside a job, on its worker's thread: the worker running it and the job's ticket (null
    // and 0 anywhere else). A job of several statements can ask running()->givenUp() between
    // them and stop early.
    static BoardWorker* running();
    static quint64 runningTicket();

signals:
    // After the job's last write: a receiver on another thread marks
    // QueuedHandOff::received(worker) before it reads what the job left.
    void done(quint64 ticket);
    // The end of a job queued with reportsEnd, after done() when that is emitted too; same
    // hand-off as done().
    void ended(quint64 ticket, bool ran);

protected:
    bool event(QEvent* event) override;

private:
    // Both outlive the connection, which reaches them until it is closed.
    StatementWatch m_watch;
    StatementInterrupt m_interrupt;
    Connection m_connection;
    std::atomic<bool> m_givenUp { false };
};
