// Tests of what a data link's login puts on the network, on the TDS server through a proxy that
// keeps the bytes.
#include "data/Connection.h"
#include "data/DataLink.h"
#include "data/FreeTdsConfig.h"
#include "demo/DemoDatabase.h"
#include "tests/support/LoopbackProxy.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kCertificateHint = QStringLiteral("可能是服务器的证书不受信任");

// A name as the TDS login writes it: UTF-16LE.
QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A password as the TDS login writes it: UTF-16LE, each byte's halves swapped, then XOR 0xA5.
QByteArray scrambled(const QString& password)
{
    QByteArray bytes = utf16le(password);
    for (char& b : bytes) {
        const auto u = quint8(b);
        b = char(quint8((u << 4) | (u >> 4)) ^ 0xA5);
    }
    return bytes;
}

// The login and server of the test run's data link (STATION_TEST_MSSQL).
struct ServerLogin
{
    QString user;
    QString password;
    quint16 port = 0;
};

// The test run's data link read, or a reason why these cases cannot run with it.
QString readServerLogin(ServerLogin* login)
{
    QList<QPair<QString, QString>> pairs;
    QString error;
    if (!DataLink::parseInitString(TestDatabase::mssqlInitString(), &pairs, &error))
        return QStringLiteral("STATION_TEST_MSSQL cannot be read: ") + error;
    QString provider;
    QString dataSource;
    for (const auto& [key, value] : std::as_const(pairs)) {
        const QString k = key.simplified().toLower();
        if (k == QLatin1String("provider"))
            provider = value.trimmed();
        else if (k == QLatin1String("user id"))
            login->user = value.trimmed();
        else if (k == QLatin1String("password"))
            login->password = value;
        else if (k == QLatin1String("data source"))
            dataSource = value.trimmed();
    }
    if (!provider.startsWith(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive))
        return QStringLiteral("these cases need STATION_TEST_MSSQL as a Provider=SQLOLEDB.1 link; "
                              "the MSDASQL form passes its own ODBC string on");
    const int comma = int(dataSource.lastIndexOf(QLatin1Char(',')));
    login->port = comma < 0 ? 1433 : dataSource.mid(comma + 1).toUShort();
    if (login->user.isEmpty() || login->password.isEmpty() || login->port == 0)
        return QStringLiteral("STATION_TEST_MSSQL gives no User ID, Password and port");
    return QString();
}

} // namespace

class TestLoginTls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loginCrossesEncrypted_data();
    void loginCrossesEncrypted();
    void refusedWithoutTrust_data();
    void refusedWithoutTrust();
    void failureWithoutEncryptionBlamesNoCertificate();
    void demoOnServerRefusedWithoutTrust();

private:
    // Skips the case where it cannot run; else starts the proxy in front of the server.
    bool prepare();
    // Writes ado.udl with the link (@SERVER@, @HOST@, @PORT@, @USER@, @PASSWORD@ filled in
    // for the proxy and the login) into a folder of its own and makes that the current
    // directory, as the station finds it at start.
    void writeLink(const QString& link);
    QString filled(QString link) const;

    ServerLogin m_login;
    std::unique_ptr<LoopbackProxy> m_proxy;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previousDir;
};

void TestLoginTls::init()
{
    m_previousDir = QDir::currentPath();
}

void TestLoginTls::cleanup()
{
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
    m_proxy.reset();
}

bool TestLoginTls::prepare()
{
    if (DataLink::sqlServerDriver() != QLatin1String("FreeTDS")) {
        QTest::qSkip("the SQL Server providers go to Microsoft's ODBC drivers on this system, "
                     "which it does not have",
            __FILE__, __LINE__);
        return false;
    }
    const QString reason = readServerLogin(&m_login);
    if (!reason.isEmpty()) {
        QTest::qSkip(qPrintable(reason), __FILE__, __LINE__);
        return false;
    }
    m_proxy = std::make_unique<LoopbackProxy>(m_login.port);
    return m_proxy->start();
}

QString TestLoginTls::filled(QString link) const
{
    link.replace(QLatin1String("@SERVER@"), QStringLiteral("127.0.0.1,%1").arg(m_proxy->port()));
    link.replace(QLatin1String("@HOST@"), QStringLiteral("127.0.0.1"));
    link.replace(QLatin1String("@PORT@"), QString::number(m_proxy->port()));
    link.replace(QLatin1String("@USER@"), m_login.user);
    link.replace(QLatin1String("@PASSWORD@"), m_login.password);
    return link;
}

void TestLoginTls::writeLink(const QString& link)
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QFile udl(QDir(m_dir->path()).filePath(QStringLiteral("ado.udl")));
    QVERIFY(udl.open(QIODevice::WriteOnly));
    QVERIFY(udl.write(DataLink::encodeUdl(filled(link))) > 0);
    udl.close();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestLoginTls::loginCrossesEncrypted_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("inClear"); // whether the login name and password cross as they are
    QTest::addColumn<int>("encryptedSession"); // encrypt_option TRUE 1, FALSE 0, -1 not asked

    const QString login = QStringLiteral("Password=@PASSWORD@;Persist Security Info=True;"
                                         "User ID=@USER@;Data Source=@SERVER@");
    QTest::newRow("mssql: SQLOLEDB.1 as most sites have it")
        << "Provider=SQLOLEDB.1;" + login << false << -1;
    QTest::newRow("mssql: SQLOLEDB.1, Use Encryption for Data=False")
        << "Provider=SQLOLEDB.1;Use Encryption for Data=False;" + login << false << -1;
    QTest::newRow("mssql: SQLNCLI11 without an encryption setting")
        << "Provider=SQLNCLI11;" + login << false << -1;
    QTest::newRow("mssql: MSOLEDBSQL without an encryption setting")
        << "Provider=MSOLEDBSQL;" + login << false << -1;
    QTest::newRow("mssql: MSOLEDBSQL, Use Encryption for Data=Optional")
        << "Provider=MSOLEDBSQL;Use Encryption for Data=Optional;" + login << false << -1;
    QTest::newRow("mssql: SQLOLEDB.1, encryption with the certificate trusted")
        << "Provider=SQLOLEDB.1;Use Encryption for Data=True;Trust Server Certificate=True;" + login
        << false << 1;
    QTest::newRow("mssql: MSOLEDBSQL, Mandatory with the certificate trusted")
        << "Provider=MSOLEDBSQL;Use Encryption for Data=Mandatory;Trust Server Certificate=True;"
            + login
        << false << 1;
    // What the station used to tell FreeTDS for a SQLOLEDB link: the search finds the login.
    QTest::newRow("mssql: FreeTDS told Encryption=off, through MSDASQL")
        << "Provider=MSDASQL.1;Extended Properties=\"Driver={FreeTDS};Server=@HOST@;Port=@PORT@;"
           "UID=@USER@;PWD=@PASSWORD@;Encryption=off;TDS_Version=7.4;ClientCharset=UTF-8\""
        << true << 0;
}

void TestLoginTls::loginCrossesEncrypted()
{
    QFETCH(QString, link);
    QFETCH(bool, inClear);
    QFETCH(int, encryptedSession);
    STATION_NEED_SERVER(TestDatabase::currentBackend());
    if (!prepare())
        return;
    QVERIFY(m_proxy);
    writeLink(link);

    {
        Connection rs1(QStringLiteral("tls-login"));
        QVERIFY2(rs1.open(), qPrintable(rs1.lastError()));
        QSqlQuery q(rs1.database());
        q.setForwardOnly(true);
        QVERIFY(q.exec(QStringLiteral("select encrypt_option from sys.dm_exec_connections "
                                      "where session_id = @@spid")));
        QVERIFY(q.next());
        const QString option = q.value(0).toString().trimmed().toUpper();
        qInfo("encrypt_option: %s", qPrintable(option));
        if (encryptedSession >= 0)
            QCOMPARE(option, encryptedSession ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }

    const QByteArray sent = m_proxy->clientBytes();
    QVERIFY(sent.size() > 100);
    QCOMPARE(sent.contains(utf16le(m_login.user)), inClear);
    QCOMPARE(sent.contains(scrambled(m_login.password)), inClear);
}

void TestLoginTls::refusedWithoutTrust_data()
{
    QTest::addColumn<QString>("link");
    const QString login = QStringLiteral(
        ";Password=@PASSWORD@;User ID=@USER@;Initial Catalog=master;Data Source=@SERVER@");
    // The server's certificate is self-signed: checked against the system's CAs, it fails.
    QTest::newRow("mssql: SQLOLEDB.1, Use Encryption for Data=True")
        << "Provider=SQLOLEDB.1;Use Encryption for Data=True" + login;
    QTest::newRow("mssql: SQLOLEDB.1, encryption, Trust Server Certificate=False")
        << "Provider=SQLOLEDB.1;Use Encryption for Data=True;Trust Server Certificate=False"
            + login;
    QTest::newRow("mssql: MSOLEDBSQL, Use Encryption for Data=Mandatory")
        << "Provider=MSOLEDBSQL;Use Encryption for Data=Mandatory" + login;
    QTest::newRow("mssql: MSOLEDBSQL, Strict, even with the certificate trusted")
        << "Provider=MSOLEDBSQL;Use Encryption for Data=Strict;Trust Server Certificate=True"
            + login;
}

void TestLoginTls::refusedWithoutTrust()
{
    QFETCH(QString, link);
    STATION_NEED_SERVER(TestDatabase::currentBackend());
    if (!prepare())
        return;
    QVERIFY(m_proxy);
    writeLink(link);

    Connection rs1(QStringLiteral("tls-refused"));
    QVERIFY(!rs1.open());
    QCOMPARE(rs1.lastFailure(), Connection::Failure::Connection);
    const QString error = rs1.lastError();
    QVERIFY2(error.contains(kCertificateHint), qPrintable(error));
    QVERIFY2(!error.contains(m_login.password), qPrintable(error));

    // FreeTDS went to the server of the station's own section (through the proxy) and checked
    // the certificate with the system's CAs; no login crossed.
    QFile conf(qEnvironmentVariable("FREETDSCONF"));
    QVERIFY2(conf.open(QIODevice::ReadOnly), qPrintable(conf.fileName()));
    const QString section = QString::fromUtf8(conf.readAll());
    QVERIFY2(
        section.contains(QStringLiteral("port = %1").arg(m_proxy->port())), qPrintable(section));
    QVERIFY2(section.contains(QStringLiteral("ca file = ") + FreeTdsConfig::systemCaFile()),
        qPrintable(section));
    const QByteArray sent = m_proxy->clientBytes();
    QVERIFY(!sent.isEmpty());
    QVERIFY(!sent.contains(utf16le(m_login.user)));
    QVERIFY(!sent.contains(scrambled(m_login.password)));
}

void TestLoginTls::failureWithoutEncryptionBlamesNoCertificate()
{
    STATION_NEED_SERVER(TestDatabase::Backend::Mssql);
    if (!prepare())
        return;
    QVERIFY(m_proxy);
    writeLink(QStringLiteral("Provider=SQLOLEDB.1;Password=Wr0ng-@PASSWORD@;User ID=@USER@;"
                             "Data Source=@SERVER@"));
    Connection rs1(QStringLiteral("tls-wrong-password"));
    QVERIFY(!rs1.open());
    const QString error = rs1.lastError();
    QVERIFY2(!error.isEmpty(), "no text for a refused login");
    QVERIFY2(!error.contains(kCertificateHint), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("Wr0ng-")), qPrintable(error));
}

void TestLoginTls::demoOnServerRefusedWithoutTrust()
{
    // signin-demo create --server with such a link checks the certificate as the station does;
    // the fixture's own database is where the demo would go if it did not.
    STATION_SETUP_DB_FOR(db, TestDatabase::Backend::Mssql, AttendanceSchema::Keys::Varying);
    if (!prepare())
        return;
    QVERIFY(m_proxy);
    const QString link = filled(QStringLiteral("Provider=SQLOLEDB.1;Use Encryption for Data=True;"
                                               "Password=@PASSWORD@;User ID=@USER@;Data Source="
                                               "@SERVER@;Initial Catalog="))
        + db.catalog();
    for (const QString& sql :
        AttendanceSchema::dropStatements(AttendanceSchema::Dialect::SqlServer))
        QVERIFY(db.exec(sql));
    QTemporaryDir dir;
    QString error;
    QVERIFY(!DemoDatabase::createOnServer(
        link, QDateTime(QDate(2026, 12, 22), QTime(9, 0)), dir.path(), &error));
    QVERIFY2(error.contains(kCertificateHint), qPrintable(error));
    QVERIFY2(!error.contains(m_login.password), qPrintable(error));
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("ado.udl"))));
    QVERIFY(!m_proxy->clientBytes().isEmpty());
}

QTEST_GUILESS_MAIN(TestLoginTls)
#include "tst_logintls.moc"
