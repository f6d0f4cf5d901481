// The station's one database connection, described by ado.udl in the current directory.
#pragma once

#include "data/ConnectionFault.h"

#include <QDateTime>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QSqlError;
class StatementInterrupt;
class StatementWatch;

// A date-time parameter that its statement compares as an upper bound (the end of
// "between ? and ?", "<= ?"); Connection::upTo makes one.
struct DateTimeUpTo
{
    QDateTime value;
};
Q_DECLARE_METATYPE(DateTimeUpTo)

class Connection
{
public:
    // What the last failure was: the server could not be reached or stopped answering
    // (Connection); it answered and refused the statement (a missing table, no right to read
    // it: Statement); or the statement ran past its time limit, waiting for a lock or a busy
    // server, while the server still answers (Timeout).
    enum class Failure { None, Connection, Statement, Timeout };

    // The file is looked up in the process's current directory when the connection opens, until
    // a connection through it has opened once; from then on the process keeps that link
    // (DataLinkPin), so an edited ado.udl takes effect at the next start. A login the server
    // refuses lets go of the link, so a mended file is read at the next try.
    static constexpr const char* ConnectionString = "FILE NAME=.\\ado.udl";

    explicit Connection(const QString& name = QStringLiteral("Rs1"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString name() const { return m_name; }

    // Opens the connection when it is closed. Never prompts for a login.
    bool open();
    bool isOpen() const;
    void close();

    QSqlDatabase database() const;
    QString driverName() const { return m_driver; }

    // The connection probe: whether the server still answers a trivial statement. A failed
    // probe closes the connection, so the next statement opens it again.
    bool probe();

    // After a statement failed with the error given: probes the connection and records whether
    // the failure was the connection's, the statement's or its time limit's. A statement that
    // timed out whose connection no longer answers (FreeTDS drops it after a timeout) is checked
    // on a fresh connection: when that answers, the failure was the time limit, and the fresh
    // connection stays open for the next statement.
    void checkAlive(const QSqlError& error);

    // Whether a driver's error says the statement ran past a time limit: the statement timeout
    // (PostgreSQL "canceling statement due to statement timeout", ODBC's HYT00 as FreeTDS gives
    // it), a lock wait given up (SQL Server's 1222, PostgreSQL's lock timeout), or SQLite's
    // busy database ("database is locked").
    static bool isTimeout(const QSqlError& error);

    Failure lastFailure() const { return m_failure; }
    // None also clears the fault a statement before left.
    void setLastFailure(Failure failure);

    // Marks the start and end of every statement and of opening, for a watcher on another
    // thread; null for none.
    void setWatch(StatementWatch* watch) { m_watch = watch; }
    StatementWatch* watch() const { return m_watch; }
    // Receives the driver's handle while the connection is open, so another thread can
    // interrupt its statement; null for none. Set and cleared on the connection's thread.
    void setInterrupt(StatementInterrupt* interrupt);

    // The time limit in seconds the driver puts on each statement (0: none, the default).
    void setQueryTimeout(int seconds) { m_queryTimeout = seconds; }
    int queryTimeout() const { return m_queryTimeout; }

    // The column whose type the date-time parameters take: the swipes' time, which every
    // statement with a date-time compares with (the tally's window, the manual sign-ins since a
    // moment).
    static constexpr const char* DateTimeTable = "T_KQ_SJCJ";
    static constexpr const char* DateTimeColumn = "SKSJ";

    // A date-time to bind as an upper bound: every stored form of that instant is at or below
    // it (on SQLite, whose date-times are texts, "…11:00:00.000" as well as "…11:00:00").
    static QVariant upTo(const QDateTime& value);

    // The statement as it goes to this connection with these values: on SQLite getdate() as
    // SQLite's local time; on SQL Server each date-time parameter's mark as a value of the type
    // of DateTimeColumn (read once per connection, dateTimeType()) made from two whole numbers,
    // "dateadd(second, ?, dateadd(day, ?, cast('19000101' as datetime)))", so the server
    // compares the column as it is stored and can seek in its index. A driver's own date-time
    // parameter (FreeTDS sends datetime2) makes the server convert the column of every row
    // instead, and a cast of a text is no constant to the TDS test server's planner.
    QString statementFor(const QString& statement, const QVariantList& values);
    // The values to bind for statementFor's marks, in their order: bindValue's, and on SQL
    // Server each date-time as its seconds of the day and its days since 1900-01-01.
    QVariantList parameters(const QVariantList& values) const;
    // The value to bind for a parameter; date-times take the form the database compares, in whole
    // seconds: on SQLite the stored text, elsewhere the date-time.
    QVariant bindValue(const QVariant& value) const;
    // The SQL Server type of DateTimeColumn as the casts name it: "datetime", "datetime2(3)",
    // "smalldatetime"; "datetime" where it cannot be read. Empty on the other engines and until
    // a statement with a date-time has run on this connection.
    QString dateTimeType() const { return m_dateTimeType; }

    // How long FreeTDS lets one statement wait for the server before it cancels it. A server
    // that has fallen silent costs twice that (the answer, then the cancel's acknowledgement),
    // so a board on such a server marks itself stale in about 12 s.
    static constexpr int StatementTimeoutSeconds = 6;

    // A mapped ODBC connection string as it goes to the driver: closed with ';', and for
    // FreeTDS with the statement timeout unless the link sets its own.
    static QString odbcConnectionString(const QString& mapped);

    // The text of the last failure, with any password (also one written as pwd=... or
    // password=... anywhere in the text) masked and without the text Qt's driver adds
    // ("QODBC: ..."). A refused login, a server not reached and a missing table say so in
    // Chinese first, the driver's words after (ConnectionFault); whoever retries adds when.
    QString lastError() const { return m_lastError; }
    void setLastError(const QString& text);
    // Which of those the last failure was; Other for any other and after a success.
    ConnectionFault::Kind lastFault() const { return m_fault; }

private:
    // The log line of a failed statement: what it was counted as, and why.
    void logFailure() const;
    // Whether the open connection leads to SQL Server (through ODBC).
    bool isSqlServer() const;
    // Reads dateTimeType() once per open connection.
    void readDateTimeType();

    QString m_name;
    QString m_driver;
    QString m_password;
    QString m_lastError;
    Failure m_failure = Failure::None;
    ConnectionFault::Kind m_fault = ConnectionFault::Kind::Other;
    ConnectionFault::Link m_link;
    StatementWatch* m_watch = nullptr;
    StatementInterrupt* m_interrupt = nullptr;
    int m_queryTimeout = 0;
    QString m_dateTimeType;
};
