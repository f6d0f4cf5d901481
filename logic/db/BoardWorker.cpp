// The thread-side end of the board's database work: one connection, jobs run one after another.
#include "logic/db/BoardWorker.h"

#include "data/StationLog.h"
#include "logic/db/QueuedHandOff.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// One queued piece of work: a job with its ticket, or something to free.
class WorkEvent : public QEvent
{
public:
    static QEvent::Type kind()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    WorkEvent(quint64 ticket, const BoardWorker::Job& job, const std::function<void()>& drop,
        bool reportsEnd = false)
        : QEvent(kind())
        , ticket(ticket)
        , job(job)
        , drop(drop)
        , reportsEnd(reportsEnd)
    {
    }
    // Also an event that never ran is freed on the worker's thread (with the worker's posted
    // events): its parts were handed over all the same.
    ~WorkEvent() override { QueuedHandOff::received(this); }

    const quint64 ticket;
    const BoardWorker::Job job;
    const std::function<void()> drop;
    const bool reportsEnd;
};

// The event is built here and posted by Qt, so the whole of it is marked as handed over.
void post(BoardWorker* worker, WorkEvent* event)
{
    QueuedHandOff::sent(event);
    QCoreApplication::postEvent(worker, event);
}

// The job running on this thread; plain values, so a thread's end has nothing to destroy.
thread_local BoardWorker* t_worker = nullptr;
thread_local quint64 t_ticket = 0;

} // namespace

BoardWorker::BoardWorker(const QString& connectionName, int queryTimeoutSeconds)
    : m_connection(connectionName)
{
    m_connection.setWatch(&m_watch);
    m_connection.setInterrupt(&m_interrupt);
    m_connection.setQueryTimeout(queryTimeoutSeconds);
}

BoardWorker::~BoardWorker()
{
    // Closing lets go of the handle first: an interrupt from the board waits for that or is over.
    m_connection.close();
    m_connection.setInterrupt(nullptr);
    m_connection.setWatch(nullptr);
}

void BoardWorker::queue(quint64 ticket, const Job& job, bool reportsEnd)
{
    post(this, new WorkEvent(ticket, job, {}, reportsEnd));
}

void BoardWorker::queueDrop(const std::function<void()>& drop)
{
    post(this, new WorkEvent(0, {}, drop));
}

bool BoardWorker::event(QEvent* event)
{
    // Marked before the type is read: the type is part of what was handed over.
    QueuedHandOff::received(event);
    if (event->type() != WorkEvent::kind())
        return QObject::event(event);
    const auto* work = static_cast<const WorkEvent*>(event);
    if (work->drop) {
        try {
            work->drop();
        } catch (...) {
            qCWarning(lcStationDatabase, "freeing a result on %s threw",
                qUtf8Printable(m_connection.name()));
        }
    } else
        run(work->ticket, work->job, work->reportsEnd);
    return true;
}

void BoardWorker::run(quint64 ticket, const Job& job, bool reportsEnd)
{
    if (givenUp()) {
        if (reportsEnd)
            emit ended(ticket, false);
        return;
    }
    t_worker = this;
    t_ticket = ticket;
    // A job that reports its end (a write) is never interrupted: given up on, it runs on and
    // its late report says whether it landed. Work that only reads is stopped instead.
    m_interrupt.allow(!reportsEnd);
    // The barrier: whatever a job throws ends it here, and its end is announced all the same
    // (requests catch their own failures; this is the net for anything else).
    try {
        job(m_connection);
    } catch (...) {
        qCWarning(lcStationDatabase, "a job on %s ended with an exception",
            qUtf8Printable(m_connection.name()));
    }
    t_worker = nullptr;
    t_ticket = 0;
    QueuedHandOff::sent(this);
    if (!givenUp())
        emit done(ticket);
    // Given up on or not: the board may have stopped listening for done() at any moment, so
    // a job whose end matters says so in a signal it keeps listening to.
    if (reportsEnd)
        emit ended(ticket, true);
}

BoardWorker* BoardWorker::running()
{
    return t_worker;
}

quint64 BoardWorker::runningTicket()
{
    return t_ticket;
}
