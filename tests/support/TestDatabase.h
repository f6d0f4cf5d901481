// Test fixture: an attendance database on SQLite, or on the PostgreSQL or the SQL Server-protocol
// (TDS) server of the test run.
#pragma once

#include "demo/AttendanceSchema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>
#include <memory>

class Connection;

class TestDatabase
{
public:
    enum class Backend { SQLite, PostgreSQL, Mssql };

    // Tags that start the row names of data-driven database tests: "sqlite", "pg" and "mssql".
    // A row named "pg: ..." runs on PostgreSQL, "mssql: ..." on the TDS server, any other on
    // SQLite.
    static QList<QByteArray> backendTags();
    // For a test with no other data: a "backend" column and one row per engine.
    static void addBackendRows(const char* name);
    static Backend currentBackend();
    static Backend backendOfTag(const QByteArray& tag);
    static QString odbcConnectionString(); // STATION_TEST_ODBC, empty when not given
    // STATION_REQUIRE_SERVERS=1: a case whose server was not given fails instead of skipping.
    static bool serversRequired();
    // STATION_TEST_MSSQL: a data link's init string without a catalog, for a SQL Server
    // provider (Provider=SQLOLEDB.1;...) or for MSDASQL with FreeTDS in its Extended Properties.
    static QString mssqlInitString();
    // Whether the test run gave a server for the backend (SQLite needs none).
    static bool serverGiven(Backend backend);
    // The line a test skips with when its server was not given, or when the run takes only the
    // rows of other engines (STATION_TEST_ENGINES, e.g. "pg"); empty when the case runs here.
    // STATION_REQUIRE_SERVERS=1 says the run started its servers: a case whose server is
    // missing then fails.
    static QString skipReason(Backend backend);

    explicit TestDatabase(
        Backend backend, AttendanceSchema::Keys keys = AttendanceSchema::Keys::Varying);
    ~TestDatabase();

    // Creates the six tables afresh (on the TDS server in a database of their own, made with
    // "create database"), writes ado.udl into a new directory and makes that the current
    // directory. Returns false with a reason when the database cannot be reached.
    bool setUp(QString* error);

    Backend backend() const { return m_backend; }
    QString directory() const;
    QSqlDatabase admin() const;
    // The init string written to ado.udl.
    QString initString() const { return m_initString; }
    // The TDS server's database of this fixture; empty on the other engines.
    QString catalog() const { return m_catalog; }

    // Fixture statements on a separate connection; a failure fails the test through QTest.
    bool exec(const QString& sql, const QVariantList& values = {});
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    int count(
        const QString& table, const QString& where = QString(), const QVariantList& values = {});

    bool addEmployee(const QString& gh, const QString& name, const QString& department);
    bool addMeeting(int hybh, const QString& name, const QDate& date, const QString& start,
        const QString& end, const QString& lead, const QString& place, const QString& ownDevices,
        int deviceGroup);
    bool addDevice(int group, int address);
    bool addAttendee(int hybh, const QString& gh, bool away = false);
    bool addSwipe(const QString& gh, const QDateTime& when, int address);

    // Takes a column out of a table, as an installation's register may lack it, and puts one
    // back (its values null). SQLite refuses to drop a column a trigger's statement names:
    // there those triggers go first and are made again by addColumn.
    bool dropColumn(const QString& table, const QString& column);
    bool addColumn(const QString& table, const QString& column, const QString& type);

    // Opens the admin connection again (after a server restart), on this fixture's database.
    bool reconnect();

    // The server process that serves a connection's session: pg_backend_pid() on PostgreSQL,
    // @@spid on the TDS server (there the same number). 0 when it cannot be read.
    qint64 sessionProcess(Connection& connection) const;
    // Ends that session from the admin connection: kill <spid> on the TDS server,
    // pg_terminate_backend() on PostgreSQL.
    bool killSession(qint64 process);
    // Stops (SIGSTOP) or continues (SIGCONT) a server process, so its session falls silent.
    // False where the system has no such signals.
    static bool pauseProcess(qint64 process);
    static bool resumeProcess(qint64 process);

    // Stops and starts the server of the test run (STATION_TEST_PG_CTL, STATION_TEST_TDS_CTL).
    static bool stopServer(Backend backend = Backend::PostgreSQL);
    static bool startServer(Backend backend = Backend::PostgreSQL);

private:
    bool setUpMssql(QSqlDatabase* db, QString* error);
    static bool alive(QSqlDatabase db);
    bool reopenAdmin();
    QVariant bind(const QVariant& v) const;
    bool run(QSqlQuery& query, const QString& sql, const QVariantList& values) const;

    Backend m_backend;
    AttendanceSchema::Keys m_keys;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
    QString m_adminName;
    QString m_initString;
    QString m_catalog;
    // The statements of the triggers dropColumn dropped on SQLite.
    QStringList m_droppedTriggers;
};

// Sets up a fixture for a backend, skipping when its server was not given (unless the run
// requires its servers) and failing the test when it cannot be set up.
#define STATION_SETUP_DB_FOR(db, engine, shape)                                                    \
    TestDatabase db((engine), (shape));                                                            \
    do {                                                                                           \
        STATION_NEED_SERVER(db.backend());                                                         \
        QString setupError_;                                                                       \
        QVERIFY2(db.setUp(&setupError_), qPrintable(setupError_));                                 \
    } while (false)

// Skips a case that needs the server of a backend when none was given; fails it instead when
// the servers are required.
#define STATION_NEED_SERVER(engine)                                                                \
    do {                                                                                           \
        const QString skip_ = TestDatabase::skipReason(engine);                                    \
        if (!skip_.isEmpty())                                                                      \
            QSKIP(qPrintable(skip_));                                                              \
        QVERIFY2(TestDatabase::serverGiven(engine),                                                \
            "STATION_REQUIRE_SERVERS=1, but the server of this case was not given");               \
    } while (false)

// Sets up the fixture for the current backend row.
#define STATION_SETUP_DB(db)                                                                       \
    STATION_SETUP_DB_FOR(db, TestDatabase::currentBackend(), AttendanceSchema::Keys::Varying)
