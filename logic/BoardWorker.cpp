// The thread-side end of the board's database work: one connection, jobs run one after another.
#include "logic/BoardWorker.h"

namespace {

// The job running on this thread; plain values, so a thread's end has nothing to destroy.
thread_local BoardWorker* t_worker = nullptr;
thread_local quint64 t_ticket = 0;

} // namespace

BoardWorker::BoardWorker(const QString& connectionName, int queryTimeoutSeconds)
    : m_connection(connectionName)
{
    m_connection.setWatch(&m_watch);
    m_connection.setQueryTimeout(queryTimeoutSeconds);
}

BoardWorker::~BoardWorker()
{
    m_connection.setWatch(nullptr);
    m_connection.close();
}

void BoardWorker::run(quint64 ticket, const Job& job)
{
    if (givenUp())
        return;
    t_worker = this;
    t_ticket = ticket;
    job(m_connection);
    t_worker = nullptr;
    t_ticket = 0;
    if (!givenUp())
        emit done(ticket);
}

BoardWorker* BoardWorker::running()
{
    return t_worker;
}

quint64 BoardWorker::runningTicket()
{
    return t_ticket;
}
