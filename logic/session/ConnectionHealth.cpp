// Whether what the board shows is stale, and why: the kind of the last failure, the time of the
// last good tally, the fault marker and the status line; after a statement was given up on, a
// fresh connection tells a server that is gone from one that only waits.
#include "logic/session/ConnectionHealth.h"

#include "logic/db/BoardDatabase.h"
#include "logic/session/BoardState.h"
#include "logic/session/SignInStatus.h"

ConnectionHealth::ConnectionHealth(
    BoardDatabase& database, const BoardState& state, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_state(state)
{
    // A statement given up on cannot be asked about on its own connection, which is stuck: a
    // fresh one tells a server that is gone from a statement that waits too long.
    connect(&m_database, &BoardDatabase::gaveUp, this, [this] {
        if (m_database.lastGiveUp() == BoardDatabase::GiveUp::Statement)
            checkServerAnswers();
    });
}

void ConnectionHealth::markStale(Connection::Failure failure)
{
    m_stale = true;
    m_failure = failure;
    emit changed();
}

void ConnectionHealth::markFresh()
{
    m_stale = false;
    m_failure = Connection::Failure::None;
    m_lastGoodTally = QDateTime::currentDateTime();
    m_answers.advance();
    emit changed();
}

void ConnectionHealth::meetingChanged()
{
    m_lastGoodTally = QDateTime();
    emit changed();
}

void ConnectionHealth::reached()
{
    m_reached = true;
    m_answers.advance();
    if (!m_stale)
        return;
    m_stale = false;
    m_failure = Connection::Failure::None;
    emit changed();
}

void ConnectionHealth::checkServerAnswers()
{
    if (m_serverCheckLane.out())
        return;
    // The work given up on left no worker: this starts a new one with a new connection, which
    // the next tally uses in turn. An answer that cleared a fault meanwhile drops the probe's.
    m_database.request([](Connection& c) { return c.open() && c.probe(); },
        [this](Reply<bool> reply) {
            if (reply.ok() && reply.value())
                return; // the fresh connection answered
            markStale(Connection::Failure::Connection);
        },
        { &m_serverCheckLane, &m_answers });
}

QString ConnectionHealth::faultMarker() const
{
    if (!m_stale)
        return QString();
    // A refused statement, one past its time limit and a broken connection each have their
    // words; a board that never reached its database says so.
    QString text;
    switch (m_failure) {
    case Connection::Failure::Statement:
        text = QStringLiteral("数据读取失败");
        break;
    case Connection::Failure::Timeout:
        text = QStringLiteral("数据库应答超时");
        break;
    case Connection::Failure::None:
    case Connection::Failure::Connection:
        text = cannotConnect() ? QStringLiteral("无法连接数据库") : QStringLiteral("连接中断");
        break;
    }
    if (m_lastGoodTally.isValid())
        text += QLatin1Char(' ') + m_lastGoodTally.toString(QStringLiteral("HH:mm"));
    return text;
}

QString ConnectionHealth::statusText(const QDateTime& now) const
{
    return SignInStatus::text(faultMarker(), m_noDevices,
        SignInStatus::phase(m_state.SignInStart, m_state.SignInEnd, now));
}
