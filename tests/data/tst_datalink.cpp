// Tests of the data-link reader: provider mapping, quoting, error texts and file decoding.
#include "data/DataLink.h"
#include "data/FreeTdsConfig.h"
#include "data/SecretText.h"
#include "data/StationError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <iterator>
#include <memory>

namespace {

const QString kDriver18 = QStringLiteral("ODBC Driver 18 for SQL Server");
const QString kDriver17 = QStringLiteral("ODBC Driver 17 for SQL Server");
const QString kLegacyDriver = QStringLiteral("SQL Server");
const QString kFreeTds = QStringLiteral("FreeTDS");

// Maps an init string for the named SQL Server ODBC driver; the connection string, or the
// error text prefixed with "error: ".
QString mapFor(const QString& init, const QString& driver)
{
    QList<QPair<QString, QString>> pairs;
    QString error;
    if (!DataLink::parseInitString(init, &pairs, &error))
        return QStringLiteral("error: ") + error;
    DataLinkTarget target;
    if (!DataLink::mapToTarget(pairs, QStringLiteral("ado.udl"), &target, &error, driver))
        return QStringLiteral("error: ") + error;
    return target.connectionString;
}

// Maps an init string for the named SQL Server ODBC driver into *target; false with the error.
bool mapTarget(const QString& init, const QString& driver, DataLinkTarget* target, QString* error)
{
    QList<QPair<QString, QString>> pairs;
    return DataLink::parseInitString(init, &pairs, error)
        && DataLink::mapToTarget(pairs, QStringLiteral("ado.udl"), target, error, driver);
}

// The freetds.conf section of a link that checks the server's certificate.
QString checkedSection(const QString& serverLines)
{
    return QStringLiteral("[signin-board]\n") + serverLines + QStringLiteral("\tca file = ")
        + FreeTdsConfig::systemCaFile() + QLatin1Char('\n');
}

// How a readFile case prepares the current directory.
enum Setup {
    WriteUdl, // ado.udl holds the row's bytes
    WriteUdlAndDatabase, // the same, plus an (empty) station.db beside it
    NoUdl, // no ado.udl at all
    UdlIsFolder, // a folder named ado.udl
};

const QString kChinese = QStringLiteral("会议签到");
// The same four characters in GBK.
const QByteArray kChineseGbk("\xBB\xE1\xD2\xE9\xC7\xA9\xB5\xBD");

QByteArray utf16LeWithBom(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// UTF-16 without a byte-order mark, as an editor's "Unicode" save writes it: little-endian, or
// big-endian when bigEndian.
QByteArray utf16WithoutBom(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

} // namespace

class TestDataLink : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readFile_data();
    void readFile();
    void encryptionByProviderAndDriver_data();
    void encryptionByProviderAndDriver();
    void certificateCheckedServer_data();
    void certificateCheckedServer();
    void freeTdsConfigPreparedLate();
    void freeTdsConfigWritten();
    void freeTdsConfigLeavesTheEnvironment();
    void systemCaFileIsTheBundle();
    void extendedPropertiesPassedOn_data();
    void extendedPropertiesPassedOn();
    void serverAddressAndLogin_data();
    void serverAddressAndLogin();
    void parseInitString_data();
    void parseInitString();
    void decode_data();
    void decode();
    void decodeWithoutMark_data();
    void decodeWithoutMark();
    void scrub();
    void secretsMasked_data();
    void secretsMasked();
    void unclosedBraceRefused();
    void defaultPathIsTheCurrentDirectory();

private:
    QString m_previousDir;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDataLink::init()
{
    // Every case runs in an empty current directory of its own.
    m_previousDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestDataLink::cleanup()
{
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

void TestDataLink::readFile_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("driver");
    // On success the expected connection string (@DIR@ is the current directory);
    // on failure a part the error text must hold.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("masked"); // empty: same as the connection string
    // On success the password read; on failure (part of) a password the error must not show.
    QTest::addColumn<QString>("password");

    const QString freeTdsTail = QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");
    // SQLOLEDB and SQLNCLI links without an encryption setting: the login is still encrypted
    // wherever the server offers TLS.
    const QString unencrypted = QStringLiteral(";Encryption=request") + freeTdsTail;
    const auto udl = [](const QString& init) { return DataLink::encodeUdl(init); };

    // The provider families.
    QTest::newRow("SQLOLEDB with password")
        << int(WriteUdl)
        << udl("Provider=SQLOLEDB.1;Password=Secr3t!;Persist Security Info=True;User ID=sa;"
               "Initial Catalog=Meeting;Data Source=db01")
        << "QODBC"
        << "Driver={FreeTDS};Server=db01;Database=Meeting;UID=sa;PWD={Secr3t!}" + unencrypted
        << "Driver={FreeTDS};Server=db01;Database=Meeting;UID=sa;PWD=***" + unencrypted
        << "Secr3t!";
    QTest::newRow("SQLNCLI11 local named instance")
        << int(WriteUdl)
        << udl("Provider=SQLNCLI11.1;User ID=kq;Password=pw;Persist Security Info=False;"
               "Initial Catalog=Meeting;Data Source=(local)\\SQLEXPRESS")
        << "QODBC"
        << "Driver={FreeTDS};Server=localhost\\SQLEXPRESS;Database=Meeting;UID=kq;PWD={pw}"
            + unencrypted
        << "Driver={FreeTDS};Server=localhost\\SQLEXPRESS;Database=Meeting;UID=kq;PWD=***"
            + unencrypted
        << "pw";
    QTest::newRow("MSOLEDBSQL host,port")
        << int(WriteUdl)
        << udl("Provider=MSOLEDBSQL;Data Source=db01,14330;Initial Catalog=Meeting;User ID=sa;"
               "Password=pw")
        << "QODBC"
        << "Driver={FreeTDS};Server=db01;Port=14330;Database=Meeting;UID=sa;PWD={pw}" + freeTdsTail
        << "Driver={FreeTDS};Server=db01;Port=14330;Database=Meeting;UID=sa;PWD=***" + freeTdsTail
        << "pw";
    QTest::newRow("MSOLEDBSQL19 tcp:host,port with encryption")
        << int(WriteUdl)
        << udl("Provider=MSOLEDBSQL19;Data Source=tcp:db01.example.local,1433;Initial Catalog=M;"
               "User ID=sa;Use Encryption for Data=True;Trust Server Certificate=True")
        << "QODBC"
        << "Driver={FreeTDS};Server=db01.example.local;Port=1433;Database=M;UID=sa;PWD=;"
           "Encryption=require"
            + freeTdsTail
        << "Driver={FreeTDS};Server=db01.example.local;Port=1433;Database=M;UID=sa;PWD=***;"
           "Encryption=require"
            + freeTdsTail
        << QString();
    QTest::newRow("MSDASQL with Extended Properties")
        << int(WriteUdl)
        << udl("Provider=MSDASQL.1;Persist Security Info=True;User ID=station;Password=pg-Secr3t;"
               "Extended Properties=\"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;"
               "Database=signin\"")
        << "QODBC"
        << "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=signin;UID=station;"
           "PWD={pg-Secr3t}"
        << "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=signin;UID=station;"
           "PWD=***"
        << "pg-Secr3t";
    QTest::newRow("MSDASQL User ID and Password replace those in the ODBC string")
        << int(WriteUdl)
        << udl("Provider=MSDASQL;User ID=station;Password=new;"
               "Extended Properties=\"DSN=signin;UID=old;PWD=old\"")
        << "QODBC"
        << "DSN=signin;UID=station;PWD={new}"
        << "DSN=signin;UID=station;PWD=***"
        << "new";
    QTest::newRow("MSDASQL password only inside the ODBC string")
        << int(WriteUdl)
        << udl("Provider=MSDASQL;Extended Properties=\"DSN=signin;UID=u;PWD={a;b}\"") << "QODBC"
        << "DSN=signin;UID=u;PWD={a;b}"
        << "DSN=signin;UID=u;PWD=***"
        << "a;b";
    QTest::newRow("MSDASQL bare DSN")
        << int(WriteUdl)
        << udl("Provider=MSDASQL.1;Data Source=Signin Dsn;User ID=sa;Password=Secr3t!") << "QODBC"
        << "DSN=Signin Dsn;UID=sa;PWD={Secr3t!}"
        << "DSN=Signin Dsn;UID=sa;PWD=***"
        << "Secr3t!";
    QTest::newRow("SQLite relative path")
        << int(WriteUdlAndDatabase) << udl("Provider=SQLite;Data Source=station.db") << "QSQLITE"
        << "@DIR@/station.db" << QString() << QString();

    // Quoting, empty values, key case, encodings and line ends.
    QTest::newRow("quoted values")
        << int(WriteUdl)
        << udl("Provider=SQLOLEDB;Data Source='db01';Initial Catalog=\"Sign;In\";"
               "User ID='o''brien';Password=\"Se\"\"cr;et\"")
        << "QODBC"
        << "Driver={FreeTDS};Server=db01;Database={Sign;In};UID=o'brien;PWD={Se\"cr;et}"
            + unencrypted
        << "Driver={FreeTDS};Server=db01;Database={Sign;In};UID=o'brien;PWD=***" + unencrypted
        << "Se\"cr;et";
    QTest::newRow("brace in the password")
        << int(WriteUdl)
        << udl("Provider=SQLOLEDB;Data Source=db01;Initial Catalog=M;User ID=sa;Password=p}w=d")
        << "QODBC"
        << "Driver={FreeTDS};Server=db01;Database=M;UID=sa;PWD={p}}w=d}" + unencrypted
        << "Driver={FreeTDS};Server=db01;Database=M;UID=sa;PWD=***" + unencrypted << "p}w=d";
    // An empty password is still masked, so the masked text does not tell it is empty.
    QTest::newRow("empty values")
        << int(WriteUdl)
        << udl("Provider=SQLOLEDB;Password=\"\";User ID=sa;Initial Catalog=Meeting;"
               "Data Source=db01;Use Encryption for Data=\"\"")
        << "QODBC"
        << "Driver={FreeTDS};Server=db01;Database=Meeting;UID=sa;PWD=" + unencrypted
        << "Driver={FreeTDS};Server=db01;Database=Meeting;UID=sa;PWD=***" + unencrypted
        << QString();
    QTest::newRow("keys in any case")
        << int(WriteUdl)
        << udl("PROVIDER=sqloledb; data source = db01 ;INITIAL CATALOG=Meeting;user id=sa;"
               "PASSWORD=Secr3t!")
        << "QODBC"
        << "Driver={FreeTDS};Server=db01;Database=Meeting;UID=sa;PWD={Secr3t!}" + unencrypted
        << "Driver={FreeTDS};Server=db01;Database=Meeting;UID=sa;PWD=***" + unencrypted
        << "Secr3t!";
    // The Data Link dialog's file with its mark taken off, and the same big-endian.
    const QString markless
        = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                         "Provider=SQLOLEDB.1;Password=Secr3t!;User ID=sa;Initial Catalog=会议签到;"
                         "Data Source=db01\r\n");
    const QString marklessDb = "Driver={FreeTDS};Server=db01;Database=" + kChinese
        + ";UID=sa;PWD={Secr3t!}" + unencrypted;
    QString marklessMasked = marklessDb;
    marklessMasked.replace(QLatin1String("PWD={Secr3t!}"), QLatin1String("PWD=***"));
    QTest::newRow("UTF-16LE file without byte-order mark")
        << int(WriteUdl) << utf16WithoutBom(markless, false) << "QODBC" << marklessDb
        << marklessMasked << "Secr3t!";
    QTest::newRow("UTF-16BE file without byte-order mark")
        << int(WriteUdl) << utf16WithoutBom(markless, true) << "QODBC" << marklessDb
        << marklessMasked << "Secr3t!";
    QTest::newRow("UTF-16LE file without byte-order mark, a blank line first")
        << int(WriteUdl) << utf16WithoutBom(QStringLiteral("\r\n") + markless, false) << "QODBC"
        << marklessDb << marklessMasked << "Secr3t!";
    const QByteArray ansiHead("\n[oledb]\n; Everything after this line is an OLE DB initstring\n\n"
                              "; a note of our own\n"
                              "Provider=SQLOLEDB;Data Source=db01;User ID=kq;"
                              "Initial Catalog=");
    const QString chineseDb
        = "Driver={FreeTDS};Server=db01;Database=" + kChinese + ";UID=kq;PWD=" + unencrypted;
    QString chineseMasked = chineseDb;
    chineseMasked.replace(QLatin1String("PWD="), QLatin1String("PWD=***"));
    QTest::newRow("UTF-8 file, LF lines, comment before the init string")
        << int(WriteUdl) << QByteArray(ansiHead + kChinese.toUtf8() + "\n") << "QODBC" << chineseDb
        << chineseMasked << QString();
    QTest::newRow("GBK file") << int(WriteUdl) << QByteArray(ansiHead + kChineseGbk + "\r\n")
                              << "QODBC" << chineseDb << chineseMasked << QString();

    // Errors: an empty driver marks them.
    const QString pw = QStringLiteral("Secr3t!");
    QTest::newRow("missing file") << int(NoUdl) << QByteArray() << QString() << "找不到"
                                  << QString() << QString();
    QTest::newRow("folder named ado.udl")
        << int(UdlIsFolder) << QByteArray() << QString() << "文件夹" << QString() << QString();
    QTest::newRow("no [oledb] line")
        << int(WriteUdl)
        << QByteArray("Provider=SQLOLEDB;Password=Secr3t!;Data Source=db01;Initial Catalog=M\r\n")
        << QString() << "[oledb]" << QString() << pw;
    QTest::newRow("no init string") << int(WriteUdl) << udl(QString()) << QString()
                                    << "没有连接字符串" << QString() << QString();
    QTest::newRow("unterminated quote")
        << int(WriteUdl)
        << udl("Provider=SQLOLEDB;Password=Secr3t!;Data Source=\"db01;Initial Catalog=M")
        << QString() << "Data Source" << QString() << pw;
    QTest::newRow("unterminated quote in the password")
        << int(WriteUdl)
        << udl("Provider=SQLOLEDB;Data Source=db01;Password=\"Secr3t!;Initial Catalog=M")
        << QString() << "引号" << QString() << pw;
    QTest::newRow("text after the closing quote")
        << int(WriteUdl) << udl("Provider=SQLOLEDB;Password=\"Secr3t!\"x;Data Source=db01")
        << QString() << "结束引号之后" << QString() << pw;
    QTest::newRow("pair without =")
        << int(WriteUdl) << udl("Provider=SQLOLEDB;Password=Secr3t;#x!;Data Source=db01")
        << QString() << "等号" << QString() << "#x!";
    QTest::newRow("no Provider") << int(WriteUdl)
                                 << udl("Password=Secr3t!;Data Source=db01;Initial Catalog=M")
                                 << QString() << "Provider" << QString() << pw;
    QTest::newRow("unknown provider")
        << int(WriteUdl)
        << udl("Provider=Microsoft.Jet.OLEDB.4.0;Password=Secr3t!;Data Source=C:\\signin.mdb")
        << QString() << "“Microsoft.Jet.OLEDB.4.0”" << QString() << pw;
    QTest::newRow("SQL Server without Data Source")
        << int(WriteUdl) << udl("Provider=SQLNCLI11;User ID=sa;Password=Secr3t!;Initial Catalog=M")
        << QString() << "Data Source" << QString() << pw;
    QTest::newRow("SQL Server without Initial Catalog: the login's default database")
        << int(WriteUdl) << udl("Provider=MSOLEDBSQL;User ID=sa;Password=Secr3t!;Data Source=db01")
        << "QODBC"
        << "Driver={FreeTDS};Server=db01;UID=sa;PWD={Secr3t!}" + freeTdsTail
        << "Driver={FreeTDS};Server=db01;UID=sa;PWD=***" + freeTdsTail << pw;
    QTest::newRow("SQL Server port that is no number, password echoed in it")
        << int(WriteUdl)
        << udl("Provider=SQLOLEDB;Data Source=db01,Secr3t!;Initial Catalog=M;Password=Secr3t!")
        << QString() << "端口" << QString() << pw;
    QTest::newRow("encryption neither true nor false")
        << int(WriteUdl)
        << udl("Provider=SQLOLEDB;Data Source=db01;Initial Catalog=M;Password=Secr3t!;"
               "Use Encryption for Data=Maybe")
        << QString() << "Use Encryption for Data" << QString() << pw;
    QTest::newRow("MSDASQL without Extended Properties or Data Source")
        << int(WriteUdl) << udl("Provider=MSDASQL.1;User ID=sa;Password=Secr3t!") << QString()
        << "Extended Properties" << QString() << pw;
    QTest::newRow("SQLite without Data Source")
        << int(WriteUdl) << udl("Provider=SQLite;Password=Secr3t!") << QString() << "Data Source"
        << QString() << pw;
    QTest::newRow("SQLite database missing")
        << int(WriteUdl) << udl("Provider=SQLite;Data Source=missing.db;Password=Secr3t!")
        << QString() << "missing.db" << QString() << pw;
}

void TestDataLink::readFile()
{
    QFETCH(int, setup);
    QFETCH(QByteArray, file);
    QFETCH(QString, driver);
    QFETCH(QString, expected);
    QFETCH(QString, masked);
    QFETCH(QString, password);

    const QString path = DataLink::defaultPath();
    if (setup == WriteUdl || setup == WriteUdlAndDatabase) {
        QFile udl(path);
        QVERIFY(udl.open(QIODevice::WriteOnly));
        QCOMPARE(udl.write(file), file.size());
    }
    if (setup == WriteUdlAndDatabase) {
        QFile database(QStringLiteral("station.db"));
        QVERIFY(database.open(QIODevice::WriteOnly));
    }
    if (setup == UdlIsFolder)
        QVERIFY(QDir::current().mkdir(QStringLiteral("ado.udl")));

    DataLinkTarget target;
    QString error;
    // The SQL Server rows expect FreeTDS, as on Linux; the choice of the driver on Windows has
    // a test of its own (tst_sqlserverdriver).
    const bool ok = DataLink::readFile(path, &target, &error, kFreeTds);

    if (driver.isEmpty()) {
        QVERIFY2(!ok, qPrintable(target.connectionString));
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QVERIFY2(error.contains(expected), qPrintable(error));
        if (!password.isEmpty())
            QVERIFY2(!error.contains(password), qPrintable(error));
        return;
    }
    QVERIFY2(ok, qPrintable(error));
    expected.replace(QLatin1String("@DIR@"), QDir::currentPath());
    QCOMPARE(target.driver, driver);
    QCOMPARE(target.connectionString, expected);
    QCOMPARE(target.password, password);
    QCOMPARE(target.maskedConnectionString(), masked.isEmpty() ? expected : masked);
}

void TestDataLink::encryptionByProviderAndDriver_data()
{
    QTest::addColumn<QString>("init");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("expected"); // the connection string after Driver={...};
    QTest::addColumn<QString>("freeTdsConf"); // the section written for FreeTDS, or empty
    QTest::addColumn<bool>("encryptionRequired");

    struct Expect
    {
        const char* setting; // the init string's encryption part, empty for none
        const char* freeTds;
        bool checked; // FreeTDS checks the certificate: Servername= and a section of its own
        const char* driver18;
        const char* driver17; // also the legacy "SQL Server" driver
        bool required;
    };
    // SQLOLEDB and SQLNCLI required no encryption unless told to; FreeTDS still encrypts the
    // login wherever the server can (request). Required encryption checks the certificate
    // unless Trust Server Certificate says otherwise.
    const Expect legacy[] = {
        { "", ";Encryption=request", false, ";Encrypt=no", ";Encrypt=no", false },
        { ";Use Encryption for Data=True", ";Encryption=require", true, ";Encrypt=yes",
            ";Encrypt=yes", true },
        { ";Use Encryption for Data=False", ";Encryption=request", false, ";Encrypt=no",
            ";Encrypt=no", false },
        { ";Use Encryption for Data=False;Trust Server Certificate=True", ";Encryption=request",
            false, ";Encrypt=no;TrustServerCertificate=yes",
            ";Encrypt=no;TrustServerCertificate=yes", false },
        { ";Use Encryption for Data=True;Trust Server Certificate=True", ";Encryption=require",
            false, ";Encrypt=yes;TrustServerCertificate=yes",
            ";Encrypt=yes;TrustServerCertificate=yes", true },
        { ";Use Encryption for Data=True;Trust Server Certificate=False", ";Encryption=require",
            true, ";Encrypt=yes;TrustServerCertificate=no",
            ";Encrypt=yes;TrustServerCertificate=no", true },
    };
    // MSOLEDBSQL keeps the driver's defaults when unset and knows Mandatory, Optional, Strict;
    // Strict always checks the certificate.
    const Expect current[] = {
        { "", "", false, "", "", false },
        { ";Use Encryption for Data=Mandatory", ";Encryption=require", true, ";Encrypt=yes",
            ";Encrypt=yes", true },
        { ";Use Encryption for Data=Mandatory;Trust Server Certificate=True", ";Encryption=require",
            false, ";Encrypt=yes;TrustServerCertificate=yes",
            ";Encrypt=yes;TrustServerCertificate=yes", true },
        { ";Use Encryption for Data=Optional", ";Encryption=request", false, ";Encrypt=no",
            ";Encrypt=no", false },
        { ";Use Encryption for Data=Strict", ";Encryption=require", true, ";Encrypt=strict",
            ";Encrypt=yes", true },
        { ";Use Encryption for Data=Strict;Trust Server Certificate=True", ";Encryption=require",
            true, ";Encrypt=strict;TrustServerCertificate=yes",
            ";Encrypt=yes;TrustServerCertificate=yes", true },
        { ";Trust Server Certificate=True", "", false, ";TrustServerCertificate=yes",
            ";TrustServerCertificate=yes", false },
    };
    const auto rows = [](const char* provider, const Expect* cases, int count) {
        for (int i = 0; i < count; ++i) {
            const Expect& e = cases[i];
            const QString init = QStringLiteral("Provider=%1;Data Source=db01;Initial Catalog=M;"
                                                "User ID=sa;Password=pw%2")
                                     .arg(QLatin1String(provider), QLatin1String(e.setting));
            const QString setting = *e.setting ? QString::fromLatin1(e.setting + 1) : "unset";
            const struct
            {
                const QString& name;
                const char* expected;
            } drivers[] = { { kFreeTds, e.freeTds }, { kDriver18, e.driver18 },
                { kDriver17, e.driver17 }, { kLegacyDriver, e.driver17 } };
            for (const auto& d : drivers) {
                const bool freeTds = d.name == kFreeTds;
                const bool checked = freeTds && e.checked;
                QString expected = checked ? QStringLiteral("Servername=signin-board")
                                           : QStringLiteral("Server=db01");
                expected
                    += QStringLiteral(";Database=M;UID=sa;PWD={pw}") + QLatin1String(d.expected);
                if (freeTds)
                    expected += QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");
                QTest::addRow("%s, %s, %s", provider, qPrintable(setting), qPrintable(d.name))
                    << init << d.name << expected
                    << (checked ? checkedSection(QStringLiteral("\thost = db01\n")) : QString())
                    << e.required;
            }
        }
    };
    rows("SQLOLEDB.1", legacy, int(std::size(legacy)));
    rows("SQLNCLI11", legacy, int(std::size(legacy)));
    rows("MSOLEDBSQL", current, int(std::size(current)));
}

void TestDataLink::encryptionByProviderAndDriver()
{
    QFETCH(QString, init);
    QFETCH(QString, driver);
    QFETCH(QString, expected);
    QFETCH(QString, freeTdsConf);
    QFETCH(bool, encryptionRequired);
    DataLinkTarget target;
    QString error;
    QVERIFY2(mapTarget(init, driver, &target, &error), qPrintable(error));
    QCOMPARE(target.connectionString, QStringLiteral("Driver={%1};").arg(driver) + expected);
    QCOMPARE(target.freeTdsConf, freeTdsConf);
    QCOMPARE(target.encryptionRequired, encryptionRequired);
    // Only a link that asks for encryption blames the certificate when it cannot connect.
    QCOMPARE(target.openFailureHint().contains(QStringLiteral("可能是服务器的证书不受信任")),
        encryptionRequired);
}

void TestDataLink::certificateCheckedServer_data()
{
    QTest::addColumn<QString>("server"); // the init string's server parts
    QTest::addColumn<QString>("section"); // the section's server lines, or "error: " and a part

    QTest::newRow("host,port") << "Data Source=db01.example.local,14330"
                               << "\thost = db01.example.local\n\tport = 14330\n";
    QTest::newRow("tcp:address,port") << "Data Source=tcp:10.1.2.3,1433"
                                      << "\thost = 10.1.2.3\n\tport = 1433\n";
    QTest::newRow("local named instance") << "Data Source=(local)\\SQLEXPRESS"
                                          << "\thost = localhost\n\tinstance = SQLEXPRESS\n";
    QTest::newRow("Network Address before Data Source")
        << "Data Source=KQSERVER;Network Address=10.1.2.3,14330"
        << "\thost = 10.1.2.3\n\tport = 14330\n";
    // freetds.conf would read "#" as the start of a comment and "]" as the end of a section.
    QTest::newRow("a host that freetds.conf cannot hold") << "Data Source=db#01"
                                                          << "error: “db#01”无法用于检查服务器证书";
    QTest::newRow("an instance that freetds.conf cannot hold") << "Data Source=db01\\SQL]EXPRESS"
                                                               << "error: 无法用于检查服务器证书";
}

void TestDataLink::certificateCheckedServer()
{
    QFETCH(QString, server);
    QFETCH(QString, section);
    const QString init = QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Password=pw;Initial "
                                        "Catalog=KQ;Use Encryption for Data=True;")
        + server;
    DataLinkTarget target;
    QString error;
    const bool ok = mapTarget(init, kFreeTds, &target, &error);
    if (section.startsWith(QLatin1String("error: "))) {
        QVERIFY2(!ok, qPrintable(target.connectionString));
        QVERIFY2(error.contains(section.mid(7)), qPrintable(error));
        QVERIFY2(!error.contains(QLatin1String("=pw")), qPrintable(error));
        return;
    }
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(target.connectionString,
        QStringLiteral("Driver={FreeTDS};Servername=signin-board;Database=KQ;UID=sa;PWD={pw};"
                       "Encryption=require;TDS_Version=7.4;ClientCharset=UTF-8"));
    QCOMPARE(target.freeTdsConf, checkedSection(section));
}

// A process that never prepared (a test, a tool) still gets its file: the first use() with a
// text prepares, once, says so in the log, and points FREETDSCONF at the file.
void TestDataLink::freeTdsConfigPreparedLate()
{
    if (!FreeTdsConfig::path().isEmpty())
        QFAIL("an earlier test function prepared FreeTDS's configuration: run this one first");
    const QByteArray before = qgetenv("FREETDSCONF");
    const bool had = qEnvironmentVariableIsSet("FREETDSCONF");
    // Nothing to write: nothing is prepared and FREETDSCONF stays as it is.
    QString error;
    QVERIFY(FreeTdsConfig::use(QString(), &error));
    QVERIFY(FreeTdsConfig::path().isEmpty());
    QCOMPARE(qgetenv("FREETDSCONF"), before);
    QCOMPARE(qEnvironmentVariableIsSet("FREETDSCONF"), had);

    const QString text = FreeTdsConfig::section(QStringLiteral("db01"), QStringLiteral("1433"), {});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("prepared late")));
    QVERIFY2(FreeTdsConfig::use(text, &error), qPrintable(error));
    const QString path = FreeTdsConfig::path();
    QVERIFY(!path.isEmpty());
    QCOMPARE(qEnvironmentVariable("FREETDSCONF"), path);
    {
        // Closed again before the file is replaced: Windows replaces no file that is open.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), text);
    }
    // Once only: the next use, and a prepare now, neither log nor move the file.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("prepared late")));
    QVERIFY2(FreeTdsConfig::use(text + QStringLiteral("\ttds version = 7.4\n"), &error),
        qPrintable(error));
    FreeTdsConfig::prepare();
    QCOMPARE(FreeTdsConfig::path(), path);
    QCOMPARE(qEnvironmentVariable("FREETDSCONF"), path);
}

void TestDataLink::freeTdsConfigWritten()
{
    FreeTdsConfig::prepare();
    const QString path = FreeTdsConfig::path();
    QVERIFY(!path.isEmpty());
    QCOMPARE(qEnvironmentVariable("FREETDSCONF"), path);
    const auto written = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QString error;
    const QString first
        = FreeTdsConfig::section(QStringLiteral("db01"), QStringLiteral("1433"), {});
    QVERIFY2(FreeTdsConfig::use(first, &error), qPrintable(error));
    QCOMPARE(written(), first);
    QVERIFY2(first.contains(QStringLiteral("\tca file = ") + FreeTdsConfig::systemCaFile()),
        qPrintable(first));
    // Another link in the same process: the same file, with the other server.
    const QString second
        = FreeTdsConfig::section(QStringLiteral("10.1.2.3"), QString(), QStringLiteral("KQ"));
    QVERIFY2(FreeTdsConfig::use(second, &error), qPrintable(error));
    QCOMPARE(FreeTdsConfig::path(), path);
    QCOMPARE(written(), second);
    // Nothing to write: the file keeps its text.
    QVERIFY(FreeTdsConfig::use(QString(), &error));
    QCOMPARE(written(), second);
    // A file removed meanwhile is written again, even with the same text.
    QVERIFY(QFile::remove(path));
    QVERIFY2(FreeTdsConfig::use(second, &error), qPrintable(error));
    QCOMPARE(written(), second);
}

// After prepare() the environment is never written again: use() on the workers only rewrites
// the file, so no thread's FreeTDS reads FREETDSCONF while it changes. Whatever FREETDSCONF
// holds after prepare (here a value put there behind the station's back) stays.
void TestDataLink::freeTdsConfigLeavesTheEnvironment()
{
    FreeTdsConfig::prepare();
    const QString path = FreeTdsConfig::path();
    QVERIFY(!path.isEmpty());
    const auto restore = qScopeGuard([&path] { qputenv("FREETDSCONF", QFile::encodeName(path)); });
    const QByteArray elsewhere = "/nonexistent/freetds.conf";
    qputenv("FREETDSCONF", elsewhere);
    QString error;
    const QStringList texts {
        FreeTdsConfig::section(QStringLiteral("db01"), QStringLiteral("1433"), {}),
        FreeTdsConfig::section(QStringLiteral("10.1.2.3"), QString(), QStringLiteral("KQ")),
        FreeTdsConfig::section(QStringLiteral("db01"), QStringLiteral("1433"), {}),
    };
    for (const QString& text : texts) {
        QVERIFY2(FreeTdsConfig::use(text, &error), qPrintable(error));
        QCOMPARE(qgetenv("FREETDSCONF"), elsewhere);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), text);
    }
    FreeTdsConfig::prepare();
    QCOMPARE(qgetenv("FREETDSCONF"), elsewhere);
}

void TestDataLink::systemCaFileIsTheBundle()
{
#ifdef Q_OS_WIN
    QCOMPARE(FreeTdsConfig::systemCaFile(), QStringLiteral("system"));
#else
    const QString bundle = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    QCOMPARE(
        FreeTdsConfig::systemCaFile(), QFile::exists(bundle) ? bundle : QStringLiteral("system"));
#endif
}

void TestDataLink::extendedPropertiesPassedOn_data()
{
    QTest::addColumn<QString>("odbc");
    QTest::addColumn<bool>("encryptionRequired");
    QTest::newRow("FreeTDS, encryption off") << "Driver={FreeTDS};Server=h;Encryption=off" << false;
    QTest::newRow("FreeTDS, encryption requested")
        << "Driver={FreeTDS};Server=h;Encryption=request" << false;
    QTest::newRow("FreeTDS, encryption required")
        << "Driver={FreeTDS};Server=h;Port=1433;encryption = Require" << true;
    QTest::newRow("Microsoft driver, Encrypt=yes")
        << "Driver={ODBC Driver 18 for SQL Server};Server=h;Encrypt=yes" << true;
    QTest::newRow("Microsoft driver, Encrypt=no")
        << "Driver={ODBC Driver 18 for SQL Server};Server=h;Encrypt=no" << false;
}

void TestDataLink::extendedPropertiesPassedOn()
{
    QFETCH(QString, odbc);
    QFETCH(bool, encryptionRequired);
    DataLinkTarget target;
    QString error;
    QVERIFY2(mapTarget(QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"%1\"").arg(odbc),
                 kFreeTds, &target, &error),
        qPrintable(error));
    // Passed on as written: no section of the station's own, nothing added.
    QCOMPARE(target.connectionString, odbc);
    QVERIFY(target.freeTdsConf.isEmpty());
    QCOMPARE(target.encryptionRequired, encryptionRequired);
}

void TestDataLink::serverAddressAndLogin_data()
{
    QTest::addColumn<QString>("init"); // after Provider=MSOLEDBSQL;
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("expected"); // after Driver={...}; or "error: " and a part of it

    const QString login = QStringLiteral(";Initial Catalog=KQ;User ID=sa;Password=pw");
    const QString tail = QStringLiteral(";Database=KQ;UID=sa;PWD={pw}");
    const QString tds = QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");
    QTest::newRow("host,port, FreeTDS") << "Data Source=10.1.2.3,1433" + login << kFreeTds
                                        << "Server=10.1.2.3;Port=1433" + tail + tds;
    QTest::newRow("host,port, Driver 18")
        << "Data Source=10.1.2.3,1433" + login << kDriver18 << "Server=10.1.2.3,1433" + tail;
    QTest::newRow("host\\instance, FreeTDS") << "Data Source=KQSERVER\\SQLEXPRESS"
            + login << kFreeTds << "Server=KQSERVER\\SQLEXPRESS" + tail + tds;
    QTest::newRow("host\\instance, Driver 17") << "Data Source=KQSERVER\\SQLEXPRESS" + login
                                               << kDriver17 << "Server=KQSERVER\\SQLEXPRESS" + tail;
    QTest::newRow("Network Address before Data Source, FreeTDS")
        << "Data Source=KQSERVER;Network Address=10.1.2.3,14330" + login << kFreeTds
        << "Server=10.1.2.3;Port=14330" + tail + tds;
    QTest::newRow("Network Address before Data Source, Driver 18")
        << "Network Address=10.1.2.3,14330;Data Source=KQSERVER" + login << kDriver18
        << "Server=10.1.2.3,14330" + tail;
    QTest::newRow("Network Library=DBMSSOCN, FreeTDS")
        << "Network Library=DBMSSOCN;Data Source=10.1.2.3,1433" + login << kFreeTds
        << "Server=10.1.2.3;Port=1433" + tail + tds;
    QTest::newRow("Network Library=DBMSSOCN, Driver 18: TCP/IP")
        << "Network Library=dbmssocn;Data Source=10.1.2.3,1433" + login << kDriver18
        << "Server=tcp:10.1.2.3,1433" + tail;
    QTest::newRow("Network Library=DBMSSOCN with Network Address, legacy driver")
        << "Network Library=DBMSSOCN;Network Address=10.1.2.3;Data Source=KQSERVER" + login
        << kLegacyDriver << "Server=tcp:10.1.2.3" + tail;
    QTest::newRow("named pipes, legacy driver") << "Network Library=DBNMPNTW;Data Source=KQSERVER"
            + login << kLegacyDriver << "Server=KQSERVER;Network=DBNMPNTW" + tail;
    QTest::newRow("named pipes, FreeTDS")
        << "Network Library=DBNMPNTW;Data Source=KQSERVER" + login << kFreeTds << "error: DBNMPNTW";
    QTest::newRow("Windows login, Driver 18")
        << "Integrated Security=SSPI;Initial Catalog=KQ;Data Source=KQSERVER\\SQLEXPRESS"
        << kDriver18 << "Server=KQSERVER\\SQLEXPRESS;Database=KQ;Trusted_Connection=yes";
    QTest::newRow("Windows login, legacy driver")
        << "Integrated Security=SSPI;Initial Catalog=KQ;Data Source=." << kLegacyDriver
        << "Server=.;Database=KQ;Trusted_Connection=yes";
    QTest::newRow("Windows login, FreeTDS")
        << "Integrated Security=SSPI;Initial Catalog=KQ;Data Source=KQSERVER" << kFreeTds
        << "error: Windows 身份验证";
    QTest::newRow("no Initial Catalog, FreeTDS")
        << "Data Source=127.0.0.1,1433;User ID=sa;Password=pw" << kFreeTds
        << "Server=127.0.0.1;Port=1433;UID=sa;PWD={pw}" + tds;
    QTest::newRow("no Initial Catalog, Driver 18")
        << "Data Source=127.0.0.1,1433;User ID=sa;Password=pw" << kDriver18
        << "Server=127.0.0.1,1433;UID=sa;PWD={pw}";
}

void TestDataLink::serverAddressAndLogin()
{
    QFETCH(QString, init);
    QFETCH(QString, driver);
    QFETCH(QString, expected);
    const QString got = mapFor(QStringLiteral("Provider=MSOLEDBSQL;") + init, driver);
    if (expected.startsWith(QLatin1String("error: "))) {
        QVERIFY2(got.startsWith(QLatin1String("error: ")), qPrintable(got));
        QVERIFY2(got.contains(expected.mid(7)), qPrintable(got));
        QVERIFY2(!got.contains(QLatin1String("pw")), qPrintable(got));
        return;
    }
    QCOMPARE(got, QStringLiteral("Driver={%1};").arg(driver) + expected);
}

void TestDataLink::parseInitString_data()
{
    QTest::addColumn<QString>("init");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("pairs"); // key, value, key, value...

    QTest::newRow("keys as written, blanks trimmed")
        << " Data Source = db01 ; user ID=sa" << true
        << QStringList { "Data Source", "db01", "user ID", "sa" };
    QTest::newRow("double quotes: doubled quote and ;")
        << "Password = \"a\"\"b;c\" ;A=1" << true << QStringList { "Password", "a\"b;c", "A", "1" };
    QTest::newRow("single quotes") << "Extended Properties='DSN=x;PWD=''y'''" << true
                                   << QStringList { "Extended Properties", "DSN=x;PWD='y'" };
    QTest::newRow("empty value and empty parts")
        << "Password=\"\";;User ID=sa;" << true << QStringList { "Password", "", "User ID", "sa" };
    QTest::newRow("pairs before a fault are kept")
        << "A=1;Password=Secr3t;B=\"x" << false << QStringList { "A", "1", "Password", "Secr3t" };
    QTest::newRow("missing key") << "A=1;=2" << false << QStringList { "A", "1" };
}

void TestDataLink::parseInitString()
{
    QFETCH(QString, init);
    QFETCH(bool, ok);
    QFETCH(QStringList, pairs);

    QList<QPair<QString, QString>> parsed;
    QString error;
    QCOMPARE(DataLink::parseInitString(init, &parsed, &error), ok);
    QCOMPARE(error.isEmpty(), ok);
    QStringList flat;
    for (const auto& pair : parsed)
        flat << pair.first << pair.second;
    QCOMPARE(flat, pairs);
}

void TestDataLink::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString text = kChinese + QStringLiteral(" Meeting\r\n");
    QTest::newRow("UTF-16LE with BOM") << utf16LeWithBom(text);
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" + text.toUtf8());
    QTest::newRow("UTF-8") << text.toUtf8();
    QTest::newRow("GBK") << QByteArray(kChineseGbk + " Meeting\r\n");
    QTest::newRow("UTF-16BE with BOM") << QByteArray("\xFE\xFF" + utf16WithoutBom(text, true));
}

void TestDataLink::decode()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(DataLink::decode(bytes), kChinese + QStringLiteral(" Meeting\r\n"));
}

void TestDataLink::decodeWithoutMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // UTF-16 is told by its first line that is not blank, whose characters are ASCII; the
    // lines after it may hold any character.
    const QString udl = QStringLiteral("[oledb]\r\nData Source=") + kChinese + "\r\n";
    QTest::newRow("UTF-16LE") << utf16WithoutBom(udl, false) << udl;
    QTest::newRow("UTF-16BE") << utf16WithoutBom(udl, true) << udl;
    QTest::newRow("UTF-16LE, blank lines first")
        << utf16WithoutBom("\r\n\n" + udl, false) << QString("\r\n\n" + udl);
    QTest::newRow("UTF-16LE, one line without a break")
        << utf16WithoutBom(QStringLiteral("[oledb]"), false) << QStringLiteral("[oledb]");
    // Without zero bytes it is not UTF-16: the same text in UTF-8 and GBK stays what it is.
    QTest::newRow("UTF-8 stays UTF-8") << udl.toUtf8() << udl;
    QTest::newRow("GBK stays GBK")
        << QByteArray("[oledb]\r\nData Source=" + kChineseGbk + "\r\n") << udl;
    // One unit is too little to tell, and a first line of mixed byte orders is not UTF-16.
    QTest::newRow("a single unit is not enough")
        << QByteArray("A\0", 2) << QString::fromLatin1("A\0", 2);
    QTest::newRow("mixed byte orders")
        << QByteArray("[\0\0o", 4) << QString::fromLatin1("[\0\0o", 4);
}

void TestDataLink::decodeWithoutMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DataLink::decode(bytes), text);
}

void TestDataLink::scrub()
{
    QCOMPARE(DataLink::scrub(QStringLiteral("login ab failed for ab;"), QStringLiteral("ab")),
        QStringLiteral("login *** failed for ***;"));
    QCOMPARE(
        DataLink::scrub(QStringLiteral("login failed"), QString()), QStringLiteral("login failed"));
}

void TestDataLink::secretsMasked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("plain value") << "Uid=kq;Pwd=abc;Server=x"
                                 << "Uid=kq;Pwd=***;Server=x";
    QTest::newRow("any case, blanks") << "PASSWORD = s3cret ; Database=kq"
                                      << "PASSWORD = ***; Database=kq";
    QTest::newRow("braced with a doubled brace") << "PWD={a;b}}c};Port=1"
                                                 << "PWD=***;Port=1";
    QTest::newRow("unclosed brace runs to the end") << "Driver={X;Server=h;Pwd={geheim;Port=5"
                                                    << "Driver={X;Server=h;Pwd=***";
    QTest::newRow("quoted") << "Password=\"a;b\" done"
                            << "Password=*** done";
    QTest::newRow("in a driver's sentence") << "connection failed (pwd=abc)"
                                            << "connection failed (pwd=***";
    QTest::newRow("empty value stays empty") << "Pwd=;Uid=kq"
                                             << "Pwd=;Uid=kq";
    QTest::newRow("nothing to mask") << "Server=x;Port=5432"
                                     << "Server=x;Port=5432";
}

void TestDataLink::secretsMasked()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(SecretText::mask(text), masked);
    // Every error text the station raises goes through the same mask.
    QCOMPARE(StationError(text).message(), masked);
}

void TestDataLink::unclosedBraceRefused()
{
    QList<QPair<QString, QString>> pairs;
    QString error;
    QVERIFY(DataLink::parseInitString(
        QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"Driver={PostgreSQL Unicode;"
                       "Server=127.0.0.1;Uid=kq;Pwd=Geheim42\""),
        &pairs, &error));
    DataLinkTarget target;
    QVERIFY(!DataLink::mapToTarget(pairs, QStringLiteral("ado.udl"), &target, &error));
    QVERIFY2(error.contains(QStringLiteral("“{”没有对应的“}”")), qPrintable(error));
    QVERIFY2(!error.contains(QStringLiteral("Geheim42")), qPrintable(error));
}

void TestDataLink::defaultPathIsTheCurrentDirectory()
{
    // A valid data link beside the program must not be taken for the one in the current directory.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("ado.udl");
    const bool created = !QFile::exists(beside);
    const auto removeBeside = qScopeGuard([&] {
        if (created)
            QFile::remove(beside);
    });
    if (created) {
        QFile udl(beside);
        QVERIFY(udl.open(QIODevice::WriteOnly));
        udl.write(DataLink::encodeUdl(QStringLiteral("Provider=MSDASQL;Data Source=Beside")));
    }
    DataLinkTarget target;
    QString error;
    QVERIFY(DataLink::readFile(beside, &target, &error));

    QVERIFY(QDir::current() != QDir(QCoreApplication::applicationDirPath()));
    const QString path = DataLink::defaultPath();
    QCOMPARE(path, QDir::current().absoluteFilePath(QStringLiteral("ado.udl")));
    QVERIFY(!DataLink::readFile(path, &target, &error));
    QVERIFY2(error.contains(QStringLiteral("找不到")), qPrintable(error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestDataLink)
#include "tst_datalink.moc"
