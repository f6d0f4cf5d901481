// Writes a believable attendance database and its ado.udl so the board can be tried without a real
// server.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Creates DIR/attendance.db (SQLite) and DIR/ado.udl pointing at it, or the same tables and rows
// in a SQL Server database. The data are an academy
// campus: about 600 employees in 13 departments, card readers in several halls, eight meetings
// (six past, one later this week or next, one running around `now`) with their attendees and
// card swipes. Everything follows from `now` and a fixed seed, so the same `now` gives the same
// database.
class DemoDatabase
{
public:
    // Replaces any previous database in DIR. Returns false and sets *error (Chinese) on failure.
    static bool create(const QString& dir, const QDateTime& now, QString* error);

    // Where --server leads: the ODBC connection string, the password in it (kept out of error
    // texts) and the data link that reaches the same database.
    struct ServerTarget
    {
        QString odbc;
        QString password;
        QString initString;
        // From the data link: the FreeTDS section of a link that checks the server's
        // certificate, and what a failed connection's text adds.
        QString freeTdsConf;
        QString openFailureHint;
    };
    // Reads a --server argument: a data link's init string (Provider=SQLOLEDB.1;...) or an ODBC
    // connection string.
    static bool resolveServer(const QString& connection, ServerTarget* target, QString* error);

    // Writes the same demo data into the database of a SQL Server (T-SQL tables and indexes),
    // and, when dir is not empty, dir/ado.udl that reaches it. Refuses a database that already
    // has any of the station's tables; never changes or drops a table that was there.
    static bool createOnServer(
        const QString& connection, const QDateTime& now, const QString& dir, QString* error);

    // What a create into DIR would replace: the names of DIR's ado.udl and, with database, its
    // attendance.db, those that are there. Empty for a folder that is not there yet.
    static QStringList existingFiles(const QString& dir, bool database);

    // "attendance.db", relative to DIR; ado.udl refers to it by this relative name.
    static QString databaseFileName();
    // "ado.udl".
    static QString dataLinkFileName();
    // The number of today's meeting; it is higher than every other meeting's number.
    static int todaysMeetingNumber();
};
