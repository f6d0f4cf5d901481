// The board's own limit on a statement: a server that holds a call up is given up on in time.
#include "logic/StatementDeadline.h"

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
    // Opening a connection takes several round trips: it gets three times the limit.
    if (!m_watch)
        return;
    const qint64 running = m_watch->runningFor();
    const bool opening = m_watch->opening();
    if (running > (opening ? 3 * m_limit : m_limit)) {
        // The board shows "连接中断" for this; the log says what was held up and for how long.
        qCWarning(lcStationDatabase, "%s given up after %lld ms (deadline %d ms)",
            opening ? "opening the connection" : "statement", running,
            opening ? 3 * m_limit : m_limit);
        stop();
        emit passed();
    }
}
