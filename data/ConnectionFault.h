// What a failed connection or statement tells the customer: the fault in Chinese, the driver's
// words after.
#pragma once

#include <QString>

class QSqlError;

// The faults a customer can mend are told apart by their ODBC state (SQLSTATE): a refused login
// (28000), a server not reached (08001, 08S01, HYT00 while connecting) and a table the database
// lacks (42S02, 42P01). Qt's ODBC driver hands over the driver's native error number, not the
// state, so the state is the one the error carries where it carries one, else the one a known
// native number stands for (SQL Server's and FreeTDS's), and only then the driver's words.
class ConnectionFault
{
public:
    enum class Kind { Other, LoginRefused, ServerUnreachable, TablesMissing };

    // Where a data link leads, as it names it: the server ("host,port" when it gives a port,
    // the DSN for a data source name) and the database (for SQLite the file's name).
    struct Link
    {
        QString server;
        QString database;
    };
    // The link of a Qt driver and what QSqlDatabase::setDatabaseName was given.
    static Link linkOf(const QString& driver, const QString& connectionString);

    // The SQLSTATE the error stands for; empty when neither it nor its native number says.
    static QString stateOf(const QSqlError& error);
    // What a failed open was: a refused login, a server not reached, or something else.
    static Kind openKind(const QSqlError& error);
    // What a refused statement was: a missing table, or something else.
    static Kind statementKind(const QSqlError& error);

    // The driver's own words on one line: the database's text, without the text Qt's driver
    // adds ("QODBC: Unable to connect", in Chinese "QODBC: 无法连接."), which says nothing more;
    // Qt's text without its "QODBC:" tag when the driver said nothing.
    static QString driverWords(const QSqlError& error);
    // The same for a text already joined (QSqlError::text()): Qt's driver text at its end is
    // dropped, unless it is all there is.
    static QString driverWords(const QString& text);

    // The customer's sentences.
    static QString loginRefused();
    static QString serverUnreachable(const QString& server);
    static QString tablesMissing(const QString& database, const QString& table);
    // The table a missing-table error names, in capitals; empty when it names none.
    static QString missingTable(const QString& text);

    // The whole text of a failed open: the sentence of its kind (for other failures
    // "无法连接数据库"), then the driver's words.
    static QString openText(const QSqlError& error, const Link& link);
    // The whole text of a refused statement: for a missing table its sentence, then the
    // driver's words; else the driver's words alone.
    static QString statementText(const QSqlError& error, const Link& link);
};
