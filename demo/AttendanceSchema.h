// The attendance database's tables as the card readers and the station use them, for SQLite and
// PostgreSQL.
#pragma once

#include <QStringList>

// Produces the SQL that creates and removes the six attendance tables, their indexes and, on
// PostgreSQL, the getdate() helper that the customer's queries expect. Identifiers are unquoted,
// so PostgreSQL folds them to lower case.
class AttendanceSchema
{
public:
    enum class Dialect { SQLite, PostgreSQL };

    // Tables, then indexes, then (PostgreSQL only) the getdate() function.
    static QStringList createStatements(Dialect d);
    // "drop table if exists" for every table (PostgreSQL: also drops getdate()).
    static QStringList dropStatements(Dialect d);
};
