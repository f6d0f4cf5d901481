// The board's own limit on a statement: a server that holds a call up is given up on in time.
#include "logic/db/StatementDeadline.h"

#include "data/StatementWatch.h"
#include "data/StationLog.h"

StatementDeadline::StatementDeadline(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &StatementDeadline::check);
}

void StatementDeadline::watch(const StatementWatch* watch)
{
    m_watch = watch;
    if (m_watch)
        m_timer.start();
    else
        m_timer.stop();
}

void StatementDeadline::stop()
{
    watch(nullptr);
}

void StatementDeadline::check()
{
    if (!m_watch)
        return;
    // One reading: the age and the kind of the same call. Opening a connection takes several
    // round trips: it gets three times the limit.
    const StatementWatch::Reading running = m_watch->read();
    if (running.runningFor > (running.opening ? 3 * qint64(m_limit) : qint64(m_limit))) {
        // The board marks itself stale for this; the log says what was held up and for how long.
        qCWarning(lcStationDatabase, "%s given up after %lld ms (deadline %d ms)",
            running.opening ? "opening the connection" : "statement", running.runningFor,
            running.opening ? 3 * m_limit : m_limit);
        stop();
        emit passed();
    }
}
