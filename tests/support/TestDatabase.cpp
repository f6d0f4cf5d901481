// Test fixture: an attendance database on SQLite, or on the PostgreSQL or the SQL Server-protocol
// (TDS) server of the test run.
#include "tests/support/TestDatabase.h"

#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/DataLink.h"
#include "data/DateTimeText.h"
#include "data/RowTable.h"
#include "tests/support/HostProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <utility>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

namespace {

// An init-string value as the Data Link dialog writes it: in double quotes (doubled inside)
// when it holds a separator, a quote or blanks at its ends.
QString initPart(const QString& key, const QString& value)
{
    const bool quote = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"'))
        || value.contains(QLatin1Char('\'')) || value.trimmed() != value;
    if (!quote)
        return key + QLatin1Char('=') + value;
    QString doubled = value;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return key + QStringLiteral("=\"") + doubled + QLatin1Char('"');
}

QString joinInit(const QList<QPair<QString, QString>>& pairs)
{
    QStringList parts;
    for (const auto& pair : pairs)
        parts << initPart(pair.first, pair.second);
    return parts.join(QLatin1Char(';'));
}

bool sameKey(const QString& a, const char* b)
{
    return a.simplified().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Maps an init string through the station's own data-link mapping.
bool mapInit(const QList<QPair<QString, QString>>& pairs, DataLinkTarget* target, QString* error)
{
    if (DataLink::mapToTarget(pairs, QStringLiteral("STATION_TEST_MSSQL"), target, error))
        return true;
    *error = QStringLiteral("STATION_TEST_MSSQL cannot be mapped: ") + *error;
    return false;
}

} // namespace

QList<QByteArray> TestDatabase::backendTags()
{
    return { QByteArrayLiteral("sqlite"), QByteArrayLiteral("pg"), QByteArrayLiteral("mssql") };
}

void TestDatabase::addBackendRows(const char* name)
{
    QTest::addColumn<QString>("backend");
    for (const QByteArray& tag : backendTags())
        QTest::newRow((tag + ": " + name).constData()) << QString::fromLatin1(tag);
}

TestDatabase::Backend TestDatabase::currentBackend()
{
    return backendOfTag(QTest::currentDataTag());
}

TestDatabase::Backend TestDatabase::backendOfTag(const QByteArray& tag)
{
    if (tag.startsWith("pg:"))
        return Backend::PostgreSQL;
    if (tag.startsWith("mssql:"))
        return Backend::Mssql;
    return Backend::SQLite;
}

QString TestDatabase::odbcConnectionString()
{
    return qEnvironmentVariable("STATION_TEST_ODBC");
}

bool TestDatabase::serversRequired()
{
    return qEnvironmentVariable("STATION_REQUIRE_SERVERS") == QLatin1String("1");
}

QString TestDatabase::mssqlInitString()
{
    return qEnvironmentVariable("STATION_TEST_MSSQL");
}

bool TestDatabase::serverGiven(Backend backend)
{
    switch (backend) {
    case Backend::SQLite:
        return true;
    case Backend::PostgreSQL:
        return !odbcConnectionString().isEmpty();
    case Backend::Mssql:
        break;
    }
    return !mssqlInitString().isEmpty();
}

QString TestDatabase::skipReason(Backend backend)
{
    const QString engines = qEnvironmentVariable("STATION_TEST_ENGINES");
    const QByteArray tag = backendTags().at(int(backend));
    if (!engines.isEmpty() && !engines.split(QLatin1Char(',')).contains(QLatin1String(tag)))
        return QStringLiteral("this run takes the %1 rows (STATION_TEST_ENGINES)").arg(engines);
    if (serverGiven(backend) || serversRequired())
        return {};
    if (backend == Backend::PostgreSQL)
        return QStringLiteral("STATION_TEST_ODBC is not set: no PostgreSQL server was given");
    return QStringLiteral("STATION_TEST_MSSQL is not set: no SQL Server-protocol server was "
                          "given (scripts/test starts one when ../shared/tds is there)");
}

TestDatabase::TestDatabase(Backend backend, AttendanceSchema::Keys keys)
    : m_backend(backend)
    , m_keys(keys)
    , m_adminName(QStringLiteral("test-admin-") + QUuid::createUuid().toString(QUuid::Id128))
{
    // One admin connection to the TDS server serves every fixture of the process: each open
    // costs the server's type catalogue query, the slowest part of a test there.
    if (backend == Backend::Mssql)
        m_adminName = QStringLiteral("test-admin-mssql");
}

TestDatabase::~TestDatabase()
{
    if (m_backend == Backend::Mssql) {
        // The test's database goes again; the admin connection stays for the next fixture.
        if (!m_catalog.isEmpty() && (alive(admin()) || reopenAdmin())) {
            QSqlQuery drop(admin());
            drop.setForwardOnly(true);
            if (!drop.exec(QStringLiteral("use master"))
                || !drop.exec(QStringLiteral("drop database ") + m_catalog))
                qWarning("cannot drop the test database %s: %s", qPrintable(m_catalog),
                    qPrintable(drop.lastError().text()));
        }
    } else {
        {
            QSqlDatabase db = QSqlDatabase::database(m_adminName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_adminName);
    }
    if (!m_previousDir.isEmpty())
        QDir::setCurrent(m_previousDir);
}

bool TestDatabase::alive(QSqlDatabase db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery probe(db);
    probe.setForwardOnly(true);
    return probe.exec(QStringLiteral("select 1")) && probe.next();
}

bool TestDatabase::reopenAdmin()
{
    QSqlDatabase db = admin();
    db.close();
    return db.open();
}

bool TestDatabase::reconnect()
{
    if (!reopenAdmin())
        return false;
    if (m_backend != Backend::Mssql)
        return true;
    QSqlQuery use(admin());
    use.setForwardOnly(true);
    return use.exec(QStringLiteral("use ") + m_catalog);
}

QString TestDatabase::directory() const
{
    return m_dir ? m_dir->path() : QString();
}

QSqlDatabase TestDatabase::admin() const
{
    return QSqlDatabase::database(m_adminName, false);
}

bool TestDatabase::setUp(QString* error)
{
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        *error = QStringLiteral("cannot make a temporary directory");
        return false;
    }
    QString init;
    QSqlDatabase db;
    AttendanceSchema::Dialect dialect;
    if (m_backend == Backend::Mssql) {
        if (!setUpMssql(&db, error))
            return false;
        init = m_initString;
        dialect = AttendanceSchema::Dialect::SqlServer;
    } else if (m_backend == Backend::SQLite) {
        const QString file = m_dir->filePath(QStringLiteral("attendance.db"));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_adminName);
        db.setDatabaseName(file);
        init = QStringLiteral("Provider=SQLite;Data Source=attendance.db");
        dialect = AttendanceSchema::Dialect::SQLite;
    } else {
        const QString odbc = odbcConnectionString();
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_adminName);
        db.setDatabaseName(odbc);
        QString quoted = odbc;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        init = QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"%1\"").arg(quoted);
        dialect = AttendanceSchema::Dialect::PostgreSQL;
    }
    m_initString = init;
    if (!db.isOpen() && !db.open()) {
        *error = QStringLiteral("cannot open the test database: ") + db.lastError().text();
        return false;
    }
    // The TDS server's database is new and empty; the others may hold an earlier test's tables.
    const QStringList drops
        = m_backend == Backend::Mssql ? QStringList() : AttendanceSchema::dropStatements(dialect);
    const QStringList statements = drops + AttendanceSchema::createStatements(dialect, m_keys);
    for (const QString& sql : statements) {
        QSqlQuery q(db);
        q.setForwardOnly(true); // every fixture query: the TDS server opens no cursor on DDL
        if (!q.exec(sql)) {
            *error = sql + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    QFile udl(m_dir->filePath(QStringLiteral("ado.udl")));
    if (!udl.open(QIODevice::WriteOnly) || udl.write(DataLink::encodeUdl(init)) < 0) {
        *error = QStringLiteral("cannot write ado.udl");
        return false;
    }
    udl.close();
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    return true;
}

bool TestDatabase::setUpMssql(QSqlDatabase* db, QString* error)
{
    QList<QPair<QString, QString>> pairs;
    if (!DataLink::parseInitString(mssqlInitString(), &pairs, error)) {
        *error = QStringLiteral("STATION_TEST_MSSQL is no init string: ") + *error;
        return false;
    }
    // The admin connection reaches the server as the station would, without a catalog: the
    // login's default database, where the test's own database is created.
    DataLinkTarget server;
    if (!mapInit(pairs, &server, error))
        return false;
    if (!QSqlDatabase::contains(m_adminName))
        QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_adminName);
    *db = admin();
    if (db->databaseName() != Connection::odbcConnectionString(server.connectionString)) {
        db->close();
        db->setDatabaseName(Connection::odbcConnectionString(server.connectionString));
    }
    if (!alive(*db) && !reopenAdmin()) {
        *error = QStringLiteral("cannot reach the TDS server: ") + db->lastError().text();
        return false;
    }
    const QString catalog
        = QStringLiteral("st") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    QSqlQuery q(*db);
    q.setForwardOnly(true); // the TDS server opens no cursor on DDL
    if (!q.exec(QStringLiteral("create database ") + catalog)) {
        *error = QStringLiteral("create database failed: ") + q.lastError().text();
        return false;
    }
    m_catalog = catalog;
    if (!q.exec(QStringLiteral("use ") + catalog)) {
        *error = QStringLiteral("use failed: ") + q.lastError().text();
        return false;
    }

    // The same link with the new database: Initial Catalog for a SQL Server provider,
    // Database= inside the ODBC string of MSDASQL.
    bool odbc = false;
    for (const auto& pair : std::as_const(pairs)) {
        if (sameKey(pair.first, "provider"))
            odbc = pair.second.trimmed().startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive);
    }
    if (odbc) {
        bool found = false;
        for (auto& pair : pairs) {
            if (sameKey(pair.first, "extended properties")) {
                QString extended = pair.second.trimmed();
                if (!extended.isEmpty() && !extended.endsWith(QLatin1Char(';')))
                    extended += QLatin1Char(';');
                pair.second = extended + QStringLiteral("Database=") + m_catalog;
                found = true;
            }
        }
        if (!found) {
            *error = QStringLiteral("STATION_TEST_MSSQL names MSDASQL without Extended Properties");
            return false;
        }
    } else {
        pairs.append({ QStringLiteral("Initial Catalog"), m_catalog });
    }
    m_initString = joinInit(pairs);
    DataLinkTarget target;
    return mapInit(pairs, &target, error);
}

QVariant TestDatabase::bind(const QVariant& v) const
{
    if (v.metaType().id() == QMetaType::QDateTime && m_backend == Backend::SQLite)
        return DateTimeText::stored(v.toDateTime());
    if (v.metaType().id() == QMetaType::QDate && m_backend == Backend::SQLite)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v;
}

bool TestDatabase::run(QSqlQuery& q, const QString& sql, const QVariantList& values) const
{
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, bind(values.at(i)));
    if (q.exec())
        return true;
    qWarning("fixture statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

bool TestDatabase::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(admin());
    q.setForwardOnly(true);
    return run(q, sql, values);
}

QVariant TestDatabase::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(admin());
    q.setForwardOnly(true);
    if (!run(q, sql, values) || !q.next()) {
        qWarning("fixture query gave no row: %s", qPrintable(sql));
        return {};
    }
    return q.value(0);
}

bool TestDatabase::dropColumn(const QString& table, const QString& column)
{
    if (m_backend == Backend::SQLite) {
        QSqlQuery q(admin());
        if (!run(q,
                QStringLiteral("select name, sql from sqlite_master where type = 'trigger' "
                               "and sql like ?"),
                { QLatin1Char('%') + column + QLatin1Char('%') }))
            return false;
        QStringList names;
        while (q.next()) {
            names << q.value(0).toString();
            m_droppedTriggers << q.value(1).toString();
        }
        q.finish();
        for (const QString& name : names) {
            if (!exec(QStringLiteral("drop trigger ") + name))
                return false;
        }
    }
    return exec(QStringLiteral("alter table %1 drop column %2").arg(table, column));
}

bool TestDatabase::addColumn(const QString& table, const QString& column, const QString& type)
{
    if (!exec(QStringLiteral("alter table %1 add %2 %3").arg(table, column, type)))
        return false;
    const QStringList triggers = std::exchange(m_droppedTriggers, {});
    for (const QString& trigger : triggers) {
        if (!exec(trigger))
            return false;
    }
    return true;
}

int TestDatabase::count(const QString& table, const QString& where, const QVariantList& values)
{
    QString sql = QStringLiteral("select count(*) from ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    const QVariant v = scalar(sql, values);
    return v.isValid() ? v.toInt() : -1;
}

bool TestDatabase::addEmployee(const QString& gh, const QString& name, const QString& department)
{
    return exec(QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC) values (?, ?, ?)"),
        { gh, name, department });
}

bool TestDatabase::addMeeting(int hybh, const QString& name, const QDate& date,
    const QString& start, const QString& end, const QString& lead, const QString& place,
    const QString& ownDevices, int deviceGroup)
{
    return exec(
        QStringLiteral("insert into T_KQ_HYDJ (HYBH, HYMC, RQ, KSSJ, JSSJ, FSJ, HYDD, SBDZ, "
                       "HYSBH) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { hybh, name, date, start, end, lead, place, ownDevices, deviceGroup });
}

bool TestDatabase::addDevice(int group, int address)
{
    return exec(
        QStringLiteral("insert into T_KQ_HYSSB (HYSBH, SBDZ) values (?, ?)"), { group, address });
}

bool TestDatabase::addAttendee(int hybh, const QString& gh, bool away)
{
    return exec(QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC) values (?, ?, ?)"),
        { hybh, gh, away ? 1 : 0 });
}

bool TestDatabase::addSwipe(const QString& gh, const QDateTime& when, int address)
{
    return exec(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) values (?, ?, ?)"),
        { gh, when, address });
}

static bool runServerCtl(TestDatabase::Backend backend, const QString& action)
{
    const QString script = qEnvironmentVariable(
        backend == TestDatabase::Backend::Mssql ? "STATION_TEST_TDS_CTL" : "STATION_TEST_PG_CTL");
    if (script.isEmpty())
        return false;
    // The server is a program of the host: under Wine the test script's host side runs this.
    const HostProgram::Result result
        = HostProgram::run(QStringLiteral("bash"), { script, action }, 60000);
    if (!result.finished)
        qWarning("%s", qPrintable(result.failure));
    return result.finished && result.exitCode == 0;
}

bool TestDatabase::stopServer(Backend backend)
{
    return runServerCtl(backend, QStringLiteral("stop"));
}

bool TestDatabase::startServer(Backend backend)
{
    return runServerCtl(backend, QStringLiteral("start"));
}

qint64 TestDatabase::sessionProcess(Connection& connection) const
{
    RowTable set(QStringLiteral("session"));
    const QString sql = m_backend == Backend::Mssql
        ? QStringLiteral("select @@spid as pid")
        : QStringLiteral("select pg_backend_pid() as pid");
    if (m_backend == Backend::SQLite || !OpenSql(connection, set, sql) || set.eof())
        return 0;
    return set.fieldText(QStringLiteral("pid")).toLongLong();
}

namespace {

enum class Signal { Probe, Stop, Continue };

// Signals a server process; Probe only asks whether it still exists.
bool signalProcess(qint64 process, Signal signal)
{
    if (process <= 0)
        return false;
#ifdef Q_OS_UNIX
    const int number = signal == Signal::Stop ? SIGSTOP : signal == Signal::Continue ? SIGCONT : 0;
    return ::kill(pid_t(process), number) == 0;
#else
    // The server is a process of the host: under Wine the test script's host side signals it.
    const QString name = signal == Signal::Stop ? QStringLiteral("STOP")
        : signal == Signal::Continue            ? QStringLiteral("CONT")
                                                : QStringLiteral("0");
    const HostProgram::Result kill = HostProgram::run(QStringLiteral("bash"),
        { QStringLiteral("-c"), QStringLiteral("kill -\"$1\" \"$2\""), QStringLiteral("bash"), name,
            QString::number(process) },
        10000);
    return kill.finished && kill.exitCode == 0;
#endif
}

} // namespace

bool TestDatabase::killSession(qint64 process)
{
    bool ok = false;
    if (m_backend == Backend::Mssql) // kill takes no parameter; the number is ours
        ok = exec(QStringLiteral("kill %1").arg(process));
    else if (m_backend == Backend::PostgreSQL)
        ok = exec(QStringLiteral("select pg_terminate_backend(cast(? as integer))"), { process });
    // The session ends a moment later; wait until its process is gone.
    QDeadlineTimer deadline(5000);
    while (ok && signalProcess(process, Signal::Probe) && !deadline.hasExpired())
        QThread::msleep(20);
    return ok;
}

bool TestDatabase::pauseProcess(qint64 process)
{
    return signalProcess(process, Signal::Stop);
}

bool TestDatabase::resumeProcess(qint64 process)
{
    return signalProcess(process, Signal::Continue);
}
