// Test fixture: a login of its own on the fixture's server, with only the rights given, which
// ado.udl then logs in as. PostgreSQL and the TDS server.
#pragma once

#include "data/DataLink.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace OwnLogin {

// Replaces ado.udl with one that logs in as another user, on the fixture's database.
inline bool writeLinkFor(TestDatabase& db, const QString& user, const QString& password)
{
    // The login is in the init string (User ID, Password) or in the ODBC string inside it
    // (UID, PWD), as the link names it.
    QString init = db.initString();
    const auto option = QRegularExpression::CaseInsensitiveOption;
    init.replace(QRegularExpression(QStringLiteral("\\b(User ID|Uid)=[^;\"]*"), option),
        QStringLiteral("\\1=") + user);
    init.replace(QRegularExpression(QStringLiteral("\\b(Password|Pwd)=[^;\"]*"), option),
        QStringLiteral("\\1=") + password);
    QFile udl(QStringLiteral("ado.udl"));
    return udl.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && udl.write(DataLink::encodeUdl(init)) > 0;
}

// A login that may read the tables of readable and insert into those of insertable, and
// nothing else of the station's tables; ado.udl then logs in as it. On PostgreSQL a role of
// that name (made once for the server), on the TDS server a login and user of the fixture's
// database, named after it.
inline bool add(TestDatabase& db, const QString& name, const QStringList& readable,
    const QStringList& insertable = {})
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
    return writeLinkFor(db, user, password);
}

} // namespace OwnLogin
