// Test fixture: a login of its own on the fixture's server, with only the rights given, which
// ado.udl then logs in as. PostgreSQL and the TDS server.
#pragma once

#include "data/DataLink.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace OwnLogin {

// The server's port in the fixture's link (Port= of an ODBC string, or Data Source=host,port).
inline const QRegularExpression& linkPortPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(\\bPort=|Data Source=[^;,\"]*,)(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}
inline quint16 linkPort(TestDatabase& db)
{
    const QRegularExpressionMatch m = linkPortPattern().match(db.initString());
    return m.hasMatch() ? quint16(m.captured(2).toUInt()) : 0;
}

// Replaces ado.udl with the fixture's link as it is, or logging in as another user (when user
// is given), or through another port of the same server (when port is given).
inline bool writeLinkFor(
    TestDatabase& db, const QString& user, const QString& password, quint16 port = 0)
{
    // The login is in the init string (User ID, Password) or in the ODBC string inside it
    // (UID, PWD), as the link names it.
    QString init = db.initString();
    const auto option = QRegularExpression::CaseInsensitiveOption;
    if (!user.isEmpty()) {
        init.replace(QRegularExpression(QStringLiteral("\\b(User ID|Uid)=[^;\"]*"), option),
            QStringLiteral("\\1=") + user);
        init.replace(QRegularExpression(QStringLiteral("\\b(Password|Pwd)=[^;\"]*"), option),
            QStringLiteral("\\1=") + password);
    }
    if (port != 0)
        init.replace(linkPortPattern(), QStringLiteral("\\1") + QString::number(port));
    QFile udl(QStringLiteral("ado.udl"));
    return udl.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && udl.write(DataLink::encodeUdl(init)) > 0;
}

// A login that may read the tables of readable and insert into those of insertable, and
// nothing else of the station's tables; ado.udl then logs in as it (through the port given,
// else the server's own). On PostgreSQL a role of that name (made once for the server), on the
// TDS server a login and user of the fixture's database, named after it.
inline bool add(TestDatabase& db, const QString& name, const QStringList& readable,
    const QStringList& insertable = {}, quint16 port = 0)
{
    const QString password = QStringLiteral("Schreiber#42");
    QString user;
    if (db.backend() == TestDatabase::Backend::PostgreSQL) {
        user = name;
        if (!db.exec(QStringLiteral("do $$ begin create role %1 login password "
                                    "'%2'; exception when duplicate_object then null; "
                                    "end $$")
                         .arg(user, password)))
            return false;
    } else {
        user = name.section(QLatin1Char('_'), -1) + db.catalog().right(8);
        if (!db.exec(QStringLiteral("create login %1 with password = '%2', default_database = %3")
                         .arg(user, password, db.catalog()))
            || !db.exec(QStringLiteral("create user %1 for login %1").arg(user)))
            return false;
    }
    for (const QString& table : readable) {
        if (!db.exec(QStringLiteral("grant select on %1 to %2").arg(table, user)))
            return false;
    }
    for (const QString& table : insertable) {
        if (!db.exec(QStringLiteral("grant insert on %1 to %2").arg(table, user)))
            return false;
    }
    return writeLinkFor(db, user, password, port);
}

} // namespace OwnLogin
