// Whether what the board shows is stale, and why: the kind of the last failure, the time of the
// last good tally, the fault marker and the status line; after a statement was given up on, a
// fresh connection tells a server that is gone from one that only waits.
#pragma once

#include "data/Connection.h"
#include "logic/db/DatabaseReply.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class BoardDatabase;
class BoardState;

class ConnectionHealth : public QObject
{
    Q_OBJECT

public:
    // The sign-in window the status line reads is the state's.
    ConnectionHealth(BoardDatabase& database, const BoardState& state, QObject* parent = nullptr);

    // Stale: the last tally or selection could not be read, or the catalogue could not be read
    // at start; failure() says whether the connection broke (or could not be made), a
    // statement was refused or one ran past its time limit.
    bool stale() const { return m_stale; }
    Connection::Failure failure() const { return m_failure; }
    // The board has not reached its database yet: the catalogue could not be read at start for
    // want of a connection.
    bool cannotConnect() const
    {
        return m_stale && m_failure == Connection::Failure::Connection && !m_reached;
    }
    // When the last tally that completed finished; null before the first.
    QDateTime lastGoodTally() const { return m_lastGoodTally; }
    // The meeting on the board has no devices: nobody can arrive.
    bool noDevices() const { return m_noDevices; }
    void setNoDevices(bool none) { m_noDevices = none; }

    // The fault marker while stale, empty otherwise: "无法连接数据库" (never connected),
    // "连接中断" (the connection was lost), "数据库应答超时" (a statement ran past its time
    // limit while the server still answers) or "数据读取失败" (the server refused a read), with
    // the time of the last good tally.
    QString faultMarker() const;
    // The status line's words at the moment now: the fault marker comes first, then
    // "本会议没有签到设备", then the sign-in window against now (SignInStatus::text).
    QString statusText(const QDateTime& now) const;
    bool statusWarns() const { return m_stale || m_noDevices; }

    // What is shown could not be read again: it is stale, for this kind of failure.
    void markStale(Connection::Failure failure);
    // A tally or a selection was shown whole: fresh, as of now.
    void markFresh();
    // Another meeting is on the board: no tally of it completed yet, so the marker carries no
    // time until one does. Whether the board is stale stays as it was.
    void meetingChanged();
    // The catalogue was read for the first time: a fault marked before the first connection
    // goes; the time of the last good tally stays.
    void reached();

signals:
    // stale(), failure(), lastGoodTally() or noDevices() may have changed.
    void changed();

private:
    // After work was given up on in a statement: asks a fresh connection whether the server
    // still answers; when it does not, the board is marked as having lost its connection.
    void checkServerAnswers();

    BoardDatabase& m_database;
    const BoardState& m_state;
    bool m_stale = false;
    Connection::Failure m_failure = Connection::Failure::None;
    QDateTime m_lastGoodTally;
    bool m_noDevices = false;
    bool m_reached = false;
    // Counts up with every answer that clears a fault; a probe made before one is dropped.
    Generation m_answers;
    RequestLane m_serverCheckLane;
};
