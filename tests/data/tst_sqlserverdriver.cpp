// Tests of the SQL Server driver this machine chooses: on Windows the newest of Microsoft's
// ODBC drivers that the registry lists, else the "SQL Server" driver every Windows has; elsewhere
// FreeTDS.
#include "data/DataLink.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString OdbcInstKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBCINST.INI");
const QString DriversKey = OdbcInstKey + QStringLiteral("\\ODBC Drivers");
const QString Driver18 = QStringLiteral("ODBC Driver 18 for SQL Server");
const QString Driver17 = QStringLiteral("ODBC Driver 17 for SQL Server");

#ifdef Q_OS_WIN
// What a SQLOLEDB data link maps to: Microsoft's drivers take the server as written, port and
// all; none of them encrypts, as SQLOLEDB did not.
QString microsoftString(const QString& driver)
{
    return QStringLiteral("Driver={%1};Server=db01,1433;Database=KQ;UID=sa;PWD={pw};Encrypt=no")
        .arg(driver);
}
#endif

} // namespace

class TestSqlServerDriver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        // Keep what the machine lists, to put it back at the end.
        m_keyExisted = QSettings(OdbcInstKey, QSettings::NativeFormat)
                           .childGroups()
                           .contains(QStringLiteral("ODBC Drivers"));
        QSettings drivers(DriversKey, QSettings::NativeFormat);
        for (const QString& name : drivers.childKeys())
            m_saved.insert(name, drivers.value(name));
        drivers.setValue(QStringLiteral("station test probe"), QStringLiteral("Installed"));
        drivers.sync();
        if (drivers.status() != QSettings::NoError)
            QSKIP("the ODBC Drivers registry key cannot be written here (run as administrator; "
                  "scripts/test-windows runs it in a Wine prefix of its own)");
        drivers.remove(QStringLiteral("station test probe"));
#endif
    }

    void cleanupTestCase()
    {
#ifdef Q_OS_WIN
        if (!m_keyExisted) {
            QSettings(OdbcInstKey, QSettings::NativeFormat).remove(QStringLiteral("ODBC Drivers"));
            return;
        }
        QSettings drivers(DriversKey, QSettings::NativeFormat);
        for (const QString& name : drivers.childKeys())
            drivers.remove(name);
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
            drivers.setValue(it.key(), it.value());
#endif
    }

    void machineChoice_data()
    {
        QTest::addColumn<QStringList>("installed"); // the values of the ODBC Drivers key
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("connectionString");
#ifdef Q_OS_WIN
        QTest::newRow("18 and 17") << QStringList { "SQL Server", Driver17, Driver18 } << Driver18
                                   << microsoftString(Driver18);
        QTest::newRow("18 only") << QStringList { Driver18 } << Driver18
                                 << microsoftString(Driver18);
        QTest::newRow("17 only") << QStringList { "SQL Server", Driver17 } << Driver17
                                 << microsoftString(Driver17);
        QTest::newRow("none of Microsoft's newer drivers")
            << QStringList { "SQL Server", "SQL Server Native Client 11.0", "PostgreSQL Unicode" }
            << "SQL Server" << microsoftString("SQL Server");
        QTest::newRow("no key values at all")
            << QStringList() << "SQL Server" << microsoftString("SQL Server");
#else
        QTest::newRow("FreeTDS")
            << QStringList() << "FreeTDS"
            << "Driver={FreeTDS};Server=db01;Port=1433;Database=KQ;UID=sa;"
               "PWD={pw};Encryption=request;TDS_Version=7.4;ClientCharset=UTF-8";
#endif
    }
    void machineChoice()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, chosen);
        QFETCH(QString, connectionString);
#ifdef Q_OS_WIN
        {
            QSettings drivers(DriversKey, QSettings::NativeFormat);
            for (const QString& name : drivers.childKeys())
                drivers.remove(name);
            for (const QString& name : installed)
                drivers.setValue(name, QStringLiteral("Installed"));
            drivers.sync();
            QCOMPARE(drivers.status(), QSettings::NoError);
        }
#else
        Q_UNUSED(installed);
#endif
        QCOMPARE(DataLink::sqlServerDriver(), chosen);

        QTemporaryDir dir;
        QFile udl(dir.filePath(QStringLiteral("ado.udl")));
        QVERIFY(udl.open(QIODevice::WriteOnly));
        udl.write(DataLink::encodeUdl(
            QStringLiteral("Provider=SQLOLEDB.1;Password=pw;Persist Security Info=True;User "
                           "ID=sa;Initial Catalog=KQ;Data Source=db01,1433")));
        udl.close();
        DataLinkTarget target;
        QString error;
        QVERIFY2(DataLink::readFile(udl.fileName(), &target, &error), qPrintable(error));
        QCOMPARE(target.driver, QStringLiteral("QODBC"));
        QCOMPARE(target.connectionString, connectionString);
    }

private:
    bool m_keyExisted = false;
    QVariantMap m_saved;
};

QTEST_GUILESS_MAIN(TestSqlServerDriver)
#include "tst_sqlserverdriver.moc"
