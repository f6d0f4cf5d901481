// Reader of the data-link file ado.udl: maps its OLE DB init string to a Qt SQL connection.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Where the data link leads: the Qt driver and what goes to QSqlDatabase::setDatabaseName.
struct DataLinkTarget
{
    QString driver; // "QODBC" or "QSQLITE"
    QString connectionString; // the ODBC connection string (with UID/PWD) or the SQLite file path
    QString password; // the password as read (empty if none), to scrub it out of driver texts
    // FreeTDS with the server's certificate checked: the freetds.conf section that the
    // connection string names (FreeTdsConfig::use writes it before the connection opens).
    QString freeTdsConf;
    // The link asks for an encrypted connection, so a failure to connect may be the server's
    // certificate.
    bool encryptionRequired = false;

    // What the text of a failed connection adds for this target: for a link that asks for
    // encryption, that the server's certificate may not be trusted; empty otherwise.
    QString openFailureHint() const;

    // The connection string with the password replaced by "***", safe to log or show.
    QString maskedConnectionString() const;
};

class DataLink
{
public:
    // ado.udl in the current directory (not the program's folder), as an absolute path.
    static QString defaultPath();

    // Reads and maps a data-link file. On failure returns false and puts a Chinese text that
    // names the file into *error; the text never contains the password.
    static bool readFile(const QString& path, DataLinkTarget* target, QString* error);
    // The same with the SQL Server ODBC driver named, as another machine would choose it.
    static bool readFile(const QString& path, DataLinkTarget* target, QString* error,
        const QString& sqlServerDriver);

    // Text of a data-link file: UTF-16LE when it starts with the FF FE mark, UTF-16BE with
    // FE FF; without a mark UTF-16LE (or BE) when every second byte of the first line is zero
    // and the others are not; else UTF-8 when the bytes are valid UTF-8 (with or without its
    // mark), else GBK (code page 936).
    static QString decode(const QByteArray& bytes);

    // Splits an OLE DB init string into key=value pairs: keys as written (blanks trimmed),
    // values with their quotes removed. The pairs read before an error stay in *pairs, so a
    // caller can scrub a password out of the error text. The error text does not name the file.
    static bool parseInitString(
        const QString& init, QList<QPair<QString, QString>>* pairs, QString* error);

    // Maps parsed pairs to a driver and connection string; fileName is shown in error texts.
    // The SQL Server providers go to sqlServerDriver().
    static bool mapToTarget(const QList<QPair<QString, QString>>& pairs, const QString& fileName,
        DataLinkTarget* target, QString* error);
    // The same with the SQL Server ODBC driver named, as another machine would choose it.
    static bool mapToTarget(const QList<QPair<QString, QString>>& pairs, const QString& fileName,
        DataLinkTarget* target, QString* error, const QString& sqlServerDriver);

    // The SQL Server ODBC driver of this machine: on Windows the newest of "ODBC Driver 18 for
    // SQL Server", "ODBC Driver 17 for SQL Server" and "SQL Server", elsewhere "FreeTDS".
    static QString sqlServerDriver();

    // The text with every occurrence of a non-empty password replaced by "***".
    static QString scrub(const QString& text, const QString& password);

    // The content of a data-link file as the Data Link dialog writes it: UTF-16LE with the
    // byte-order mark, the [oledb] line, the comment line and the init string.
    static QByteArray encodeUdl(const QString& initString);
};
