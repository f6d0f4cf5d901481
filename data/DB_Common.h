// The two statement helpers through which every statement of the station runs.
#pragma once

#include <QString>
#include <QVariantList>

class Connection;
class RowSet;
class RowTable;

// Runs one statement that returns no rows; values go in as bound parameters ("?").
// Returns false on any failure and keeps the error text on the connection; shows nothing.
bool ExecuteSql(Connection& connection, const QString& statement, const QVariantList& values = {});

// (Re)loads a table from a query, positioned on its first row. On failure the table is left
// closed and false is returned. Touches nothing but the connection and the table, so it runs
// on whichever thread owns both.
bool OpenSql(Connection& connection, RowTable& table, const QString& statement,
    const QVariantList& values = {});
// The same for a row set on the thread of its views, which reset once when the rows are in.
bool OpenSql(Connection& connection, RowSet& rowSet, const QString& statement,
    const QVariantList& values = {});
