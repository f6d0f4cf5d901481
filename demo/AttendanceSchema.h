// The attendance database's tables as the card readers and the station use them, for SQLite,
// PostgreSQL and SQL Server.
#pragma once

#include <QStringList>

// Produces the SQL that creates and removes the six attendance tables and their indexes, from one
// description of the tables with a shape per engine. On PostgreSQL it also creates the getdate()
// helper that the customer's queries expect. Identifiers are unquoted, so PostgreSQL folds them
// to lower case.
class AttendanceSchema
{
public:
    enum class Dialect { SQLite, PostgreSQL, SqlServer };

    // How employee numbers and names are stored. Fixed: the registrations' and the swipes'
    // employee numbers and the employees' names are char(20), blank-padded by the server, as in
    // many SQL Server installations; the employee register keeps its numbers in varchar.
    enum class Keys { Varying, Fixed };

    // Tables, then indexes, then (PostgreSQL only) the getdate() function.
    static QStringList createStatements(Dialect d, Keys keys = Keys::Varying);
    // The card system's part, for the demo: a trigger that copies every manual sign-in of
    // T_MJ_SJCJ into T_KQ_SJCJ, at a reader of the person's meeting (the latest registered one
    // on the swipe's day, else the latest one; the record's own address when none has a
    // reader), so the next tally finds it as it finds a reader's swipe. On SQL Server one
    // statement (create trigger must run alone in its batch); on PostgreSQL a function and its
    // trigger.
    static QStringList cardSystemStatements(Dialect d);

    // Removes every table when it exists (PostgreSQL: also drops getdate()).
    static QStringList dropStatements(Dialect d);
    // The six table names, as the statements spell them.
    static QStringList tableNames();
};
