// The board's way to its database: work goes to a worker thread, results come back as calls on
// the user-interface thread, and a statement the server holds up is given up on in time.
#pragma once

#include "logic/db/BoardWorker.h"
#include "logic/db/DatabaseReply.h"
#include "logic/db/StatementDeadline.h"

#include <QMap>
#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QThread;

class BoardDatabase : public QObject
{
    Q_OBJECT

public:
    explicit BoardDatabase(QObject* parent = nullptr);
    ~BoardDatabase() override;

    // The longest a single statement may take before the board gives up on it (milliseconds).
    // The drivers' own statement limit is set a second shorter.
    void setDeadline(int milliseconds);
    int deadline() const { return m_deadline.limit(); }

    // Runs job(Connection&) -> T on the current worker (starting one when there is none), with
    // the worker's connection; the job touches nothing of the caller's but what it was given.
    // Inside a barrier: an exception of any kind (JobFailed for a driver's failure, a
    // StationError, anything else) becomes a failure, logged with its text. reply(Reply<T>)
    // runs on this thread afterwards, once: with the value when the job ran to its end, with
    // its failure, or given up when a statement passed the deadline (or no worker could be
    // started). The rules drop a reply that is no longer wanted: superseded on its lane, or
    // made for an earlier generation. Given up on, a SQLite statement of the job is interrupted.
    template <typename Job, typename Answer>
    void request(Job job, Answer reply, const RequestRules& rules = {});
    // As request, for a job whose effect must be known even when it is given up on (a write):
    // after a reply that is givenUp(), a second, late() one follows once the job can no longer
    // run: its value or failure when it ended on its abandoned worker, NeverRan when it never
    // started. When no worker can be started the one reply is NeverRan. A write is never
    // interrupted: it runs on to its end.
    template <typename Job, typename Answer> void write(Job job, Answer reply);

    bool idle() const { return m_pending.isEmpty(); }

    // What the last work answered with completed == false was given up in: a statement that
    // ran past the deadline, opening a connection (the server did not let it in within three
    // deadlines), or no worker at all (too many still hang). Read it in the reply.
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

    // The text of work given up on: the server did not answer within the deadline.
    QString noAnswerText() const;
    // The failure that work given up on stands for: a statement past the deadline is a time
    // limit; a connection that could not be opened in time, or no worker, is the connection's.
    DatabaseFailure givenUpFailure() const;

signals:
    // A statement passed the deadline: its worker and connection were given up on, and
    // everything that was out on it failed.
    void gaveUp();

private:
    // The hand-off under request and write: work runs on the worker, then(completed) on this
    // thread; completed is false when the work was given up on (a statement passed the
    // deadline, or no worker could be started), when it may still be running on its abandoned
    // worker, or may never have started.
    using Work = BoardWorker::Job;
    using Then = std::function<void(bool completed)>;
    // For work posted with postReportingLate, once the work can no longer run, when then(false)
    // was called for it before (or instead): ran is true when it ran to its end on its
    // abandoned worker, false when it never started and never will.
    using Late = std::function<void(bool ran)>;

    void post(const Work& work, const Then& then);
    void postReportingLate(const Work& work, const Then& then, const Late& late);

    // What a job left on its worker: read here only once the job has ended.
    template <typename T> struct Slot
    {
        std::optional<T> value;
        std::optional<DatabaseFailure> failure;
        // Called once: the value moves into its reply (a tally's sets are not copied).
        Reply<T> reply()
        {
            if (value)
                return Reply<T>::value(std::move(*value));
            return Reply<T>::failed(failure.value_or(DatabaseFailure {}));
        }
    };
    // The barrier: runs the job and keeps its value, or the failure that any exception stands
    // for. Runs on the worker's thread.
    template <typename T, typename Job> static void runJob(Connection& c, Job& job, Slot<T>& slot)
    {
        try {
            slot.value.emplace(job(c));
        } catch (...) {
            slot.failure = failureOf(c, std::current_exception());
        }
    }
    static DatabaseFailure failureOf(const Connection& c, std::exception_ptr error);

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
    // For the destructor: a worker between statements is ended and waited for (2 s at most)
    // without a word; one in a blocked call is left to end by itself, and logged.
    void releaseAndWait();
    // For the deadline: the worker is left to end by itself when its blocked call returns.
    void abandonWorker();
    // Counts the thread among the stuck workers until it finishes, deletes it then, and asks
    // it to quit.
    static void endWhenFinished(QThread* thread);
    // The log line of a worker left in a call it has not returned from.
    static void logGivenUp(const QThread* thread);

    StatementDeadline m_deadline;
    QThread* m_thread = nullptr;
    BoardWorker* m_worker = nullptr;
    QMap<quint64, Then> m_pending;
    QMap<quint64, LateReport> m_late;
    quint64 m_nextTicket = 1;
    quint64 m_workerSerial = 0;
    GiveUp m_lastGiveUp = GiveUp::Statement;
};

template <typename Job, typename Answer>
void BoardDatabase::request(Job job, Answer reply, const RequestRules& rules)
{
    using T = std::decay_t<std::invoke_result_t<Job&, Connection&>>;
    auto slot = std::make_shared<Slot<T>>();
    RequestLane* const lane = rules.lane;
    const quint64 ticket = lane ? lane->open() : 0;
    const Generation* const generation = rules.generation;
    const quint64 made = generation ? generation->value() : 0;
    post([slot, job = std::move(job)](Connection& c) mutable { runJob<T>(c, job, *slot); },
        [this, slot, reply = std::move(reply), lane, ticket, generation, made](bool completed) {
            if (lane && !lane->close(ticket))
                return; // a newer request of the lane took its place
            if (generation && generation->value() != made)
                return; // made for a meeting no longer on the board
            // Given up on: the slot may still be written by the stuck worker; it is left alone.
            reply(completed ? slot->reply() : Reply<T>::givenUp(givenUpFailure()));
        });
}

template <typename Job, typename Answer> void BoardDatabase::write(Job job, Answer reply)
{
    using T = std::decay_t<std::invoke_result_t<Job&, Connection&>>;
    auto slot = std::make_shared<Slot<T>>();
    auto answer = std::make_shared<Answer>(std::move(reply));
    // Whether the given-up reply went out: only then is the report that follows a late one.
    // Refused at once (no worker), the never-ran report is the one and only reply.
    auto answeredGivenUp = std::make_shared<bool>(false);
    postReportingLate(
        [slot, job = std::move(job)](Connection& c) mutable { runJob<T>(c, job, *slot); },
        [this, slot, answer, answeredGivenUp](bool completed) {
            *answeredGivenUp = !completed;
            (*answer)(completed ? slot->reply() : Reply<T>::givenUp(givenUpFailure()));
        },
        [slot, answer, answeredGivenUp](bool ran) {
            // The job can no longer run: what it left is complete, or it never started.
            Reply<T> report = ran ? slot->reply() : Reply<T>::neverRan();
            (*answer)(*answeredGivenUp ? std::move(report).asLate() : std::move(report));
        });
}
