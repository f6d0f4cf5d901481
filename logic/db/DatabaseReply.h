// What a request to the board's database answers with: a value, a failure, or given up at the
// deadline; and the rules that drop an answer nobody wants any more.
#pragma once

#include "data/Connection.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

// Why a job did not give its value: the kind of failure (for the board's marker) and the text
// for the operator (passwords masked, as in every StationError).
struct DatabaseFailure
{
    Connection::Failure kind = Connection::Failure::Statement;
    QString text;
};

// Thrown inside a job to end it with this failure; the worker's barrier turns it, any
// StationError and any other exception into the reply's failure.
struct JobFailed
{
    DatabaseFailure failure;

    // The failure of the connection's last statement: its kind and the driver's text (or the
    // text given when the driver said nothing).
    static JobFailed from(const Connection& connection, const QString& fallback = QString());
};

template <typename T> class Reply
{
public:
    enum class State {
        Value, // the job ran to its end and gave its value
        Failed, // the job ended with a failure (an exception, a driver failure)
        GivenUp, // the deadline passed: the job may still be running on its abandoned worker
        NeverRan, // a write that never started and never will (no worker, or dropped there)
    };

    static Reply value(T value)
    {
        Reply reply(State::Value);
        reply.m_value.emplace(std::move(value));
        return reply;
    }
    static Reply failed(DatabaseFailure failure)
    {
        return Reply(State::Failed, std::move(failure));
    }
    static Reply givenUp(DatabaseFailure failure)
    {
        return Reply(State::GivenUp, std::move(failure));
    }
    static Reply neverRan() { return Reply(State::NeverRan); }

    State state() const { return m_state; }
    bool ok() const { return m_state == State::Value; }
    bool givenUp() const { return m_state == State::GivenUp; }
    // Only a reply that is ok() holds a value: nothing a stuck worker may still write is read.
    T& value()
    {
        Q_ASSERT(ok());
        return *m_value;
    }
    const T& value() const
    {
        Q_ASSERT(ok());
        return *m_value;
    }
    // For Failed and GivenUp: what went wrong.
    const DatabaseFailure& failure() const { return m_failure; }

    // A write's second answer after it was given up on: the job has ended on its abandoned
    // worker (Value or Failed) or will never run (NeverRan).
    bool late() const { return m_late; }
    Reply asLate() &&
    {
        m_late = true;
        return std::move(*this);
    }

private:
    explicit Reply(State state, DatabaseFailure failure = {})
        : m_state(state)
        , m_failure(std::move(failure))
    {
    }

    State m_state;
    std::optional<T> m_value;
    DatabaseFailure m_failure;
    bool m_late = false;
};

// Requests of one kind, of which only the newest is wanted (a selection, the tally, the
// catalogue): a request made on a lane supersedes the one still out there, whose reply is then
// never called. out() says whether one is out.
class RequestLane
{
public:
    bool out() const { return m_out != 0; }

private:
    friend class BoardDatabase;
    quint64 open()
    {
        m_out = ++m_latest;
        return m_out;
    }
    // True when the request of this ticket is still the newest; the lane is free afterwards.
    bool close(quint64 ticket)
    {
        if (ticket != m_latest)
            return false;
        m_out = 0;
        return true;
    }

    quint64 m_latest = 0;
    quint64 m_out = 0;
};

// The meeting on the board counts up with every change; a reply to a request made for an
// earlier one is dropped.
class Generation
{
public:
    quint64 value() const { return m_value; }
    void advance() { ++m_value; }

private:
    quint64 m_value = 0;
};

// The arguments of a request beyond its job and reply.
struct RequestRules
{
    // A newer request on this lane supersedes this one (its reply is not called).
    RequestLane* lane = nullptr;
    // The reply is dropped when the generation has moved on since the request.
    const Generation* generation = nullptr;
};
