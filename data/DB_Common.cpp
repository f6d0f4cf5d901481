// The two statement helpers through which every statement of the station runs.
#include "data/DB_Common.h"

#include "data/Connection.h"
#include "data/RowSet.h"
#include "data/StatementTimeout.h"
#include "data/StatementWatch.h"
#include "data/StationError.h"
#include "data/StationLog.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Keeps why a statement failed and drops a connection that no longer answers.
void noteFailure(Connection& connection, QSqlQuery& query, const QString& reason = QString())
{
    const QSqlError e = query.lastError();
    const QString text = e.text().isEmpty() ? reason : e.text();
    connection.setLastError(text.isEmpty() ? QStringLiteral("语句执行失败") : text);
    // The failed statement lets go of the connection first: a driver that serves one
    // statement at a time (FreeTDS) would refuse the probe as busy.
    query.finish();
    query.clear();
    connection.checkAlive(e);
}

// Prepares, binds and runs a statement; a failure is noted on the connection.
bool runQuery(
    Connection& connection, QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    query.setForwardOnly(true);
    // The statement in the connection's own form: SQLite's local time for getdate(), date-time
    // parameters as the server's column type.
    bool ok = query.prepare(connection.statementFor(statement, values));
    // Between prepare and exec: the driver's own limit, so most stalls end inside it.
    if (ok && connection.queryTimeout() > 0)
        StatementTimeout::apply(query, connection.queryTimeout());
    const QVariantList parameters = connection.parameters(values);
    for (int i = 0; ok && i < parameters.size(); ++i)
        query.bindValue(i, parameters.at(i));
    ok = ok && query.exec();
    if (!ok)
        noteFailure(connection, query);
    return ok;
}

// The text of the exception being handled: a StationError's message, a standard exception's
// what(); empty for anything else. Only inside a catch block.
QString currentExceptionText()
{
    try {
        throw;
    } catch (const StationError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QString();
    }
}

// An exception that ended a statement helper: the statement failed (the server did not say no,
// so it is counted as the statement's failure), with the exception's own text where it has
// one, and the log says so. Only inside a catch block.
void noteException(Connection& connection, const char* helper)
{
    const QString text = currentExceptionText();
    connection.setLastError(text.isEmpty() ? QStringLiteral("语句执行失败") : text);
    connection.setLastFailure(Connection::Failure::Statement);
    qCWarning(lcStationDatabase, "%s on connection %s ended by an exception: %s", helper,
        qUtf8Printable(connection.name()),
        text.isEmpty() ? "of no known type" : qUtf8Printable(connection.lastError()));
}

} // namespace

bool ExecuteSql(Connection& connection, const QString& statement, const QVariantList& values)
{
    try {
        if (!connection.open())
            return false;
        const StatementWatch::Scope watched(connection.watch());
        QSqlQuery query(connection.database());
        if (!runQuery(connection, query, statement, values))
            return false;
        // Any rows that come back are released unread.
        query.finish();
        connection.setLastFailure(Connection::Failure::None);
        return true;
    } catch (...) {
        noteException(connection, "ExecuteSql");
        return false;
    }
}

bool OpenSql(
    Connection& connection, RowTable& table, const QString& statement, const QVariantList& values)
{
    try {
        table.close();
        if (!connection.open())
            return false;
        bool complete = false;
        {
            const StatementWatch::Scope watched(connection.watch());
            QSqlQuery query(connection.database());
            if (!runQuery(connection, query, statement, values))
                return false;
            QString readError;
            complete = table.openFrom(query, &readError) && !query.lastError().isValid();
            if (!complete) {
                // The rows stopped coming part-way: a partial table would show a false picture.
                noteFailure(connection, query, readError);
            }
        }
        if (!complete) {
            table.close();
            return false;
        }
        connection.setLastFailure(Connection::Failure::None);
        return true;
    } catch (...) {
        noteException(connection, "OpenSql");
        table.close();
        return false;
    }
}

bool OpenSql(
    Connection& connection, RowSet& rowSet, const QString& statement, const QVariantList& values)
{
    try {
        if (rowSet.isOpen())
            rowSet.close();
        // Client-side, static, batch-optimistic: the rows are copied into memory.
        rowSet.setFiltered(false);
        rowSet.setFilterText(QString());
        RowTable table(rowSet.name());
        if (!OpenSql(connection, table, statement, values))
            return false;
        // The views reset once, on the first row.
        rowSet.take(table);
        return true;
    } catch (...) {
        noteException(connection, "OpenSql");
        if (rowSet.isOpen())
            rowSet.close();
        return false;
    }
}
