// Tests of what a failed connection tells the customer: a refused login, a server not reached and
// a database without the station's tables, each in Chinese with the driver's words after, never
// with the password or Qt's "QODBC:" text; on PostgreSQL and the SQL Server-protocol (TDS) server.
#include "data/Connection.h"
#include "data/ConnectionFault.h"
#include "data/DB_Common.h"
#include "data/DataLink.h"
#include "data/DataLinkPin.h"
#include "data/RowSet.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QTcpServer>
#include <QTest>

namespace {

const QString kSecret = QStringLiteral("Wr0ng-Secret-77");

bool writeLink(const QString& init)
{
    QFile udl(DataLink::defaultPath());
    return udl.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && udl.write(DataLink::encodeUdl(init)) > 0;
}

// A loopback port nobody listens on.
quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// The fixture's link with a login the server refuses, carrying kSecret as its password: a user
// that does not exist on PostgreSQL (the test cluster trusts any password), a wrong password on
// the TDS server.
QString refusedLink(const TestDatabase& db)
{
    QString init = db.initString();
    if (db.backend() == TestDatabase::Backend::PostgreSQL) {
        init.replace(QRegularExpression(QStringLiteral("Uid=[^;\"]*;Pwd=[^;\"]*"),
                         QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("Uid=no_such_login;Pwd=") + kSecret);
    } else {
        init.replace(QRegularExpression(QStringLiteral("\\b(Password|PWD)=[^;\"]*"),
                         QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("\\1=") + kSecret);
    }
    return init;
}

// The fixture's link to a port nobody listens on, with the server as the link names it.
QString unreachableLink(const TestDatabase& db, quint16 port, QString* server)
{
    QString init = db.initString();
    // An ODBC string names the port as Port= (PostgreSQL, and the TDS server's link under
    // Wine, which goes through MSDASQL); a SQL Server data link after the server's name.
    init.replace(
        QRegularExpression(QStringLiteral("Port=\\d+")), QStringLiteral("Port=%1").arg(port));
    if (db.backend() != TestDatabase::Backend::PostgreSQL) {
        init.replace(QRegularExpression(QStringLiteral("(Data Source=[^;,\"]+),\\d+")),
            QStringLiteral("\\1,%1").arg(port));
    }
    *server = QStringLiteral("127.0.0.1,%1").arg(port);
    return init + QStringLiteral(";Password=") + kSecret;
}

QSqlError odbcError(const QString& databaseText, const QString& native,
    QSqlError::ErrorType type = QSqlError::ConnectionError)
{
    return QSqlError(QStringLiteral("QODBC: 无法连接."), databaseText, type, native);
}

void verifyCustomerText(const QString& text, const QString& sentence)
{
    QVERIFY2(text.startsWith(sentence), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("QODBC")), qPrintable(text));
    QVERIFY2(!text.contains(kSecret), qPrintable(text));
    // The driver's own words follow the sentence.
    QVERIFY2(text.size() > sentence.size() + 1, qPrintable(text));
}

} // namespace

class TestConnectionFault : public QObject
{
    Q_OBJECT

private slots:
    // The kind of a failed open, from the state the error stands for, else from the words: the
    // texts as the drivers of the test run give them, and states as other drivers give them.
    void openKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("native");
        QTest::addColumn<int>("kind");
        using K = ConnectionFault::Kind;
        QTest::newRow("FreeTDS login failed") << "[FreeTDS][SQL Server]Unable to connect to data "
                                                 "source [FreeTDS][SQL Server]Login failed for "
                                                 "user \"sa\""
                                              << "18456" << int(K::LoginRefused);
        QTest::newRow("FreeTDS server unavailable")
            << "[FreeTDS][SQL Server]Unable to connect to data source [FreeTDS][SQL Server]Unable "
               "to connect: Adaptive Server is unavailable or does not exist"
            << "20009" << int(K::ServerUnreachable);
        QTest::newRow("state 28000 over any words") << "Unable to connect"
                                                    << "28000" << int(K::LoginRefused);
        QTest::newRow("state 08S01") << "something"
                                     << "08S01" << int(K::ServerUnreachable);
        QTest::newRow("state HYT00 while connecting") << "Login timeout expired"
                                                      << "HYT00" << int(K::ServerUnreachable);
        QTest::newRow("state in brackets") << "[Microsoft][ODBC Driver 18 for SQL Server][28000] x"
                                           << "0" << int(K::LoginRefused);
        QTest::newRow("psqlODBC unknown role")
            << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  role \"nobody\" "
               "does not exist\n"
            << "101" << int(K::LoginRefused);
        QTest::newRow("psqlODBC password") << "FATAL:  password authentication failed for user"
                                           << "101" << int(K::LoginRefused);
        QTest::newRow("psqlODBC refused")
            << "connection to server at \"127.0.0.1\", port 1 failed: "
               "Connection refused\n\tIs the server running on that "
               "host and accepting TCP/IP connections?\n"
            << "101" << int(K::ServerUnreachable);
        QTest::newRow("psqlODBC unknown host") << "could not translate host name \"x.invalid\" to "
                                                  "address: Name or service not known"
                                               << "101" << int(K::ServerUnreachable);
        QTest::newRow("database refused") << "FATAL:  database \"kq\" does not exist"
                                          << "101" << int(K::Other);
        QTest::newRow("native 18456 inside a longer number") << "x"
                                                             << "184560" << int(K::Other);
    }
    void openKind()
    {
        QFETCH(QString, text);
        QFETCH(QString, native);
        QFETCH(int, kind);
        QCOMPARE(int(ConnectionFault::openKind(odbcError(text, native))), kind);
    }

    // A missing table, whichever way the server words it, and the table it names.
    void missingTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("native");
        QTest::addColumn<QString>("table");
        QTest::newRow("PostgreSQL") << "ERROR: relation \"t_kq_hydj\" does not exist;\nError while "
                                       "preparing parameters"
                                    << "1"
                                    << "T_KQ_HYDJ";
        QTest::newRow("TDS server") << "[FreeTDS][SQL Server]relation \"t_kq_hydj\" does not exist"
                                    << "33557097"
                                    << "T_KQ_HYDJ";
        QTest::newRow("SQL Server") << "[FreeTDS][SQL Server]Invalid object name 'dbo.T_KQ_HYDJ'."
                                    << "208"
                                    << "T_KQ_HYDJ";
        QTest::newRow("SQL Server in Chinese") << "对象名 'T_GLZX_YGWH' 无效。"
                                               << "208"
                                               << "T_GLZX_YGWH";
        QTest::newRow("SQLite") << "no such table: T_KQ_HYDJ"
                                << "1"
                                << "T_KQ_HYDJ";
        QTest::newRow("a column") << "ERROR: column \"hybh\" does not exist"
                                  << "1"
                                  << "";
    }
    void missingTable()
    {
        QFETCH(QString, text);
        QFETCH(QString, native);
        QFETCH(QString, table);
        const QSqlError error = odbcError(text, native, QSqlError::StatementError);
        QCOMPARE(ConnectionFault::missingTable(text), table);
        QCOMPARE(ConnectionFault::statementKind(error),
            table.isEmpty() ? ConnectionFault::Kind::Other : ConnectionFault::Kind::TablesMissing);
    }

    // Qt's driver text goes; the driver's words stay, on one line.
    void driverWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::newRow("Chinese Qt text") << "[FreeTDS][SQL Server]Login failed QODBC: 无法连接."
                                         << "[FreeTDS][SQL Server]Login failed";
        QTest::newRow("English Qt text") << "ERROR: x;\nError while preparing parameters QODBC: "
                                            "Unable to execute statement"
                                         << "ERROR: x; Error while preparing parameters";
        QTest::newRow("only Qt's") << "QODBC: Unable to connect"
                                   << "Unable to connect";
        QTest::newRow("own text") << "无法加载数据库驱动 QODBC"
                                  << "无法加载数据库驱动 QODBC";
    }
    void driverWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QCOMPARE(ConnectionFault::driverWords(text), words);
    }

    // The server as the link names it, and its database.
    void link_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::newRow("FreeTDS") << "QODBC"
                                 << "Driver={FreeTDS};Server=kq-server;Port=1433;Database={kq};"
                                    "UID=sa;PWD={a;b}}c};"
                                 << "kq-server,1433"
                                 << "kq";
        QTest::newRow("instance") << "QODBC"
                                  << "Driver={ODBC Driver 18 for SQL Server};Server=host\\SQL;"
                                     "Database=考勤;"
                                  << "host\\SQL"
                                  << "考勤";
        QTest::newRow("DSN") << "QODBC"
                             << "DSN=kq;UID=sa"
                             << "kq"
                             << "";
        QTest::newRow("SQLite") << "QSQLITE"
                                << "/data/attendance.db"
                                << "/data/attendance.db"
                                << "attendance";
    }
    void link()
    {
        QFETCH(QString, driver);
        QFETCH(QString, connection);
        QFETCH(QString, server);
        QFETCH(QString, database);
        const ConnectionFault::Link link = ConnectionFault::linkOf(driver, connection);
        QCOMPARE(link.server, server);
        QCOMPARE(link.database, database);
    }

    // A login the server refuses says to check ado.udl's user and password, without the
    // password; the link pinned by an earlier connection is let go, so the mended file is read
    // at the next try.
    void loginRefused_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("pg: refused login") << "pg";
        QTest::newRow("mssql: refused login") << "mssql";
    }
    void loginRefused()
    {
        STATION_SETUP_DB(db);
        const QString path = DataLink::defaultPath();
        // The run connected through this link before, and the server refuses it now.
        QVERIFY(writeLink(refusedLink(db)));
        DataLinkTarget refused;
        QString error;
        QVERIFY2(DataLink::readFile(path, &refused, &error), qPrintable(error));
        DataLinkPin::pin(path, refused);
        QVERIFY(writeLink(db.initString()));

        Connection rs1;
        QVERIFY(!rs1.open());
        verifyCustomerText(rs1.lastError(), ConnectionFault::loginRefused() + QStringLiteral("。"));
        QCOMPARE(rs1.lastFault(), ConnectionFault::Kind::LoginRefused);
        QCOMPARE(rs1.lastFailure(), Connection::Failure::Connection);
        QVERIFY(!DataLinkPin::isPinned(path));
        // The mended file is read and pinned.
        QVERIFY2(rs1.open(), qPrintable(rs1.lastError()));
        QVERIFY(DataLinkPin::isPinned(path));
        QCOMPARE(rs1.lastFault(), ConnectionFault::Kind::Other);
    }

    // A server nobody answers at names the server as the link gives it; a pinned link stays.
    void serverUnreachable_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("pg: closed port") << "pg";
        QTest::newRow("mssql: closed port") << "mssql";
    }
    void serverUnreachable()
    {
        STATION_SETUP_DB(db);
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        QString server;
        QVERIFY(writeLink(unreachableLink(db, port, &server)));
        Connection rs1;
        QVERIFY(!rs1.open());
        verifyCustomerText(
            rs1.lastError(), ConnectionFault::serverUnreachable(server) + QStringLiteral("。"));
        QCOMPARE(rs1.lastFault(), ConnectionFault::Kind::ServerUnreachable);

        // After a connection opened, a failure of any other kind keeps the link.
        const QString path = DataLink::defaultPath();
        DataLinkTarget gone;
        QString error;
        QVERIFY2(DataLink::readFile(path, &gone, &error), qPrintable(error));
        QVERIFY(writeLink(db.initString()));
        DataLinkPin::pin(path, gone);
        QVERIFY(!rs1.open());
        QCOMPARE(rs1.lastFault(), ConnectionFault::Kind::ServerUnreachable);
        QVERIFY(DataLinkPin::isPinned(path));
    }

    // A database without the meeting table: the link most likely names another database.
    void tablesMissing_data() { TestDatabase::addBackendRows("no meeting table"); }
    void tablesMissing()
    {
        STATION_SETUP_DB(db);
        QVERIFY(db.exec(QStringLiteral("drop table T_KQ_HYDJ")));
        QString database = QStringLiteral("attendance");
        if (db.backend() == TestDatabase::Backend::PostgreSQL)
            database = QRegularExpression(QStringLiteral("Database=([^;\"]+)"))
                           .match(db.initString())
                           .captured(1);
        else if (db.backend() == TestDatabase::Backend::Mssql)
            database = db.catalog();
        QVERIFY(!database.isEmpty());
        Connection rs1;
        RowSet set(QStringLiteral("cds_hy"));
        QVERIFY(!OpenSql(rs1, set, QStringLiteral("select HYBH from T_KQ_HYDJ")));
        verifyCustomerText(rs1.lastError(),
            QStringLiteral("数据库“%1”中没有会议登记表 T_KQ_HYDJ：ado.udl 指向的是考勤数据库吗？")
                .arg(database));
        QCOMPARE(rs1.lastFault(), ConnectionFault::Kind::TablesMissing);
        QCOMPARE(rs1.lastFailure(), Connection::Failure::Statement);
        // The next statement that runs says nothing of it any more.
        QVERIFY(OpenSql(rs1, set, QStringLiteral("select GH from T_GLZX_YGWH")));
        QCOMPARE(rs1.lastFault(), ConnectionFault::Kind::Other);
    }
};

QTEST_GUILESS_MAIN(TestConnectionFault)
#include "tst_connectionfault.moc"
