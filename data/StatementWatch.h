// When the statement now running on a connection began, readable from any thread.
#pragma once

#include <QtGlobal>
#include <atomic>

// The connection's thread marks the start and end of every statement (and of opening the
// connection); another thread reads how long the current one has been running, so it can give
// up on a call the server holds up without waiting for it.
class StatementWatch
{
public:
    // What another thread sees of the call running now, read at one instant.
    struct Reading
    {
        qint64 runningFor = -1; // milliseconds; -1 when no statement is running
        bool opening = false; // the call opens the connection (a login takes several round trips)
    };

    // opening: the call opens the connection.
    void begin(bool opening = false);
    void end();
    // The running call's age and kind together, from one load: never the age of one call with
    // the kind of another.
    Reading read() const;
    // Milliseconds the current statement has been running; -1 when none is.
    qint64 runningFor() const { return read().runningFor; }
    // Whether the call running now opens the connection.
    bool opening() const { return read().opening; }

    // Marks one statement for as long as it lives.
    class Scope
    {
    public:
        explicit Scope(StatementWatch* watch, bool opening = false)
            : m_watch(watch)
        {
            if (m_watch)
                m_watch->begin(opening);
        }
        ~Scope()
        {
            if (m_watch)
                m_watch->end();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        StatementWatch* m_watch;
    };

private:
    // The start (steady clock, milliseconds) shifted left by one, with the opening flag in the
    // lowest bit; Idle when no statement runs. One value, so a reader never pairs the start of
    // one call with the flag of the next.
    static constexpr qint64 Idle = -1;
    std::atomic<qint64> m_state { Idle };
    int m_depth = 0; // touched only by the connection's thread
};
