// The two statement helpers through which every statement of the station runs.
#include "DB_Common.h"

#include "Connection.h"
#include "RowSet.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

bool runQuery(Connection& connection, QSqlQuery& query, const QString& statement,
              const QVariantList& values)
{
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return false;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, connection.bindValue(values.at(i)));
    return query.exec();
}

void noteFailure(Connection& connection, const QSqlQuery* query)
{
    if (query) {
        const QSqlError e = query->lastError();
        connection.setLastError(e.text().isEmpty() ? QStringLiteral("语句执行失败") : e.text());
    }
    connection.checkAlive();
}

} // namespace

bool ExecuteSql(Connection& connection, const QString& statement, const QVariantList& values)
{
    try {
        if (!connection.open())
            return false;
        QSqlQuery query(connection.database());
        if (!runQuery(connection, query, statement, values)) {
            noteFailure(connection, &query);
            return false;
        }
        // Any rows that come back are released unread.
        query.finish();
        return true;
    } catch (...) {
        connection.setLastError(QStringLiteral("语句执行失败"));
        return false;
    }
}

bool OpenSql(Connection& connection, RowSet& rowSet, const QString& statement,
             const QVariantList& values)
{
    try {
        if (rowSet.isOpen())
            rowSet.close();
        // Client-side, static, batch-optimistic: the rows are copied into memory below.
        rowSet.setFiltered(false);
        rowSet.setFilterText(QString());
        if (!connection.open())
            return false;
        QSqlQuery query(connection.database());
        if (!runQuery(connection, query, statement, values)) {
            noteFailure(connection, &query);
            return false;
        }
        rowSet.openFrom(query);
        if (query.lastError().isValid()) {
            // The rows stopped coming part-way: a partial set would show a false picture.
            noteFailure(connection, &query);
            rowSet.close();
            return false;
        }
        rowSet.first();
        return true;
    } catch (...) {
        connection.setLastError(QStringLiteral("语句执行失败"));
        if (rowSet.isOpen())
            rowSet.close();
        return false;
    }
}
