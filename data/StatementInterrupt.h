// Another thread's way to stop the statement running on a connection: SQLite's interrupt.
#pragma once

#include <QMutex>

class QSqlDatabase;

// The connection's thread records the driver's handle once the connection is open and lets go
// of it before the connection closes; any other thread may interrupt in between. The lock
// keeps the two apart: an interrupt never reaches a handle that is being freed or is gone.
// Only SQLite can be interrupted from outside (sqlite3_interrupt); on the other drivers, and
// where that function cannot be found, interrupt() does nothing.
class StatementInterrupt
{
public:
    // On the connection's thread, after it opened: keeps the handle of a SQLite connection.
    void take(const QSqlDatabase& database);
    // On the connection's thread, before it closes: from here on nothing touches the handle.
    void release();
    // On the connection's thread, before each piece of work: whether its statements may be
    // interrupted (by default they may).
    void allow(bool allowed);
    // From any thread: stops the running statement (it fails with SQLite's "interrupted");
    // true when an interrupt was sent.
    bool interrupt();

    using InterruptFunction = void (*)(void*);

private:
    QMutex m_lock;
    void* m_handle = nullptr;
    InterruptFunction m_interrupt = nullptr;
    bool m_allowed = true;
};
