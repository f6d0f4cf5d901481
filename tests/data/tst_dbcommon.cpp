// Tests of the connection and the two statement helpers on SQLite, PostgreSQL and the
// SQL Server-protocol (TDS) server.
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/DataLink.h"
#include "data/RowSet.h"
#include "data/RowTable.h"
#include "data/SqliteDialect.h"
#include "data/StationError.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaType>
#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

namespace {

const QDate Day(2026, 12, 22);

void addBackendRows(const char* name)
{
    TestDatabase::addBackendRows(name);
}

// What an exception raised inside a statement helper carries, and the text the connection
// keeps of it.
struct Raised
{
    QString kind; // "station", "std" or "other"
    QString text() const
    {
        if (kind == QLatin1String("station"))
            return QStringLiteral("取值无法转换");
        if (kind == QLatin1String("std"))
            return QStringLiteral("value out of range");
        return QStringLiteral("语句执行失败");
    }
    [[noreturn]] void raise() const
    {
        if (kind == QLatin1String("station"))
            throw StationError(text());
        if (kind == QLatin1String("std"))
            throw std::runtime_error(text().toStdString());
        throw 17;
    }
};

} // namespace

Q_DECLARE_METATYPE(Raised)

namespace {

// A bound value whose conversion, as the driver asks for its text or bytes, raises.
QVariant raisingValue(const QString& kind)
{
    static const bool registered = [] {
        QMetaType::registerConverter<Raised, QString>(
            [](const Raised& r) -> QString { r.raise(); });
        QMetaType::registerConverter<Raised, QByteArray>(
            [](const Raised& r) -> QByteArray { r.raise(); });
        return true;
    }();
    Q_UNUSED(registered);
    return QVariant::fromValue(Raised { kind });
}

} // namespace

class TestDbCommon : public QObject
{
    Q_OBJECT

private slots:
    void openSqlReopensAndReadsTypes_data() { addBackendRows("types"); }
    void openSqlReopensAndReadsTypes()
    {
        STATION_SETUP_DB(db);
        QVERIFY(db.addMeeting(17, QStringLiteral("年度总结大会"), Day, QStringLiteral("09:00"),
            QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("大礼堂"),
            QStringLiteral("3,5"), 2));
        QVERIFY(db.addMeeting(18, QStringLiteral("安全培训"), Day.addDays(1),
            QStringLiteral("14:00"), QStringLiteral("15:00"), QStringLiteral("00:10"),
            QStringLiteral("报告厅"), QString(), 3));
        Connection rs1;
        RowSet set(QStringLiteral("cds_hy"));
        QVERIFY2(OpenSql(rs1, set, QStringLiteral("select * from T_KQ_HYDJ order by hybh desc")),
            qPrintable(rs1.lastError()));
        QVERIFY(set.isOpen());
        QCOMPARE(set.recordCount(), 2);
        QCOMPARE(set.fieldText(QStringLiteral("HYBH")), QStringLiteral("18"));
        QCOMPARE(set.fieldText(QStringLiteral("hysbh")), QStringLiteral("3"));
        QCOMPARE(set.fieldDateTime(QStringLiteral("RQ")), QDateTime(Day.addDays(1), QTime(0, 0)));
        QCOMPARE(set.fieldText(QStringLiteral("SBDZ")), QString()); // null reads as empty text
        set.next();
        QCOMPARE(set.fieldText(QStringLiteral("HYMC")), QStringLiteral("年度总结大会"));
        set.sort(QStringLiteral("HYMC"));

        // Reopening an open set replaces its rows, positions on the first and clears the sort.
        QVERIFY(OpenSql(
            rs1, set, QStringLiteral("select HYBH, HYMC from T_KQ_HYDJ where HYBH = ?"), { 17 }));
        QCOMPARE(set.recordCount(), 1);
        QCOMPARE(set.fieldCount(), 2);
        QCOMPARE(set.sortFields(), QString());
        QCOMPARE(set.fieldText(QStringLiteral("hymc")), QStringLiteral("年度总结大会"));

        // No rows: open and empty.
        QVERIFY(
            OpenSql(rs1, set, QStringLiteral("select * from T_KQ_HYDJ where HYBH = ?"), { 99 }));
        QVERIFY(set.isOpen());
        QCOMPARE(set.recordCount(), 0);
        QVERIFY(set.eof());
        QCOMPARE(set.fieldText(QStringLiteral("HYMC")), QString());
    }

    // The form the board's worker fills: a plain table, loaded and positioned as a set is; a
    // failure leaves it closed with its earlier rows gone.
    void openSqlFillsATable_data() { addBackendRows("table"); }
    void openSqlFillsATable()
    {
        STATION_SETUP_DB(db);
        QVERIFY(db.addMeeting(17, QStringLiteral("年度总结大会"), Day, QStringLiteral("09:00"),
            QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("大礼堂"),
            QStringLiteral("3,5"), 2));
        QVERIFY(db.addMeeting(18, QStringLiteral("安全培训"), Day.addDays(1),
            QStringLiteral("14:00"), QStringLiteral("15:00"), QStringLiteral("00:10"),
            QStringLiteral("报告厅"), QString(), 3));
        Connection rs1;
        RowTable table(QStringLiteral("cds_hy"));
        QVERIFY2(OpenSql(rs1, table,
                     QStringLiteral("select HYBH, HYMC, RQ from T_KQ_HYDJ order by hybh desc")),
            qPrintable(rs1.lastError()));
        QCOMPARE(rs1.lastFailure(), Connection::Failure::None);
        QVERIFY(table.isOpen());
        QCOMPARE(table.name(), QStringLiteral("cds_hy"));
        QCOMPARE(table.recordCount(), 2);
        QCOMPARE(table.fieldCount(), 3);
        QCOMPARE(table.currentRow(), 0);
        QVERIFY(!table.eof());
        QCOMPARE(table.fieldText(QStringLiteral("hybh")), QStringLiteral("18"));
        QCOMPARE(table.fieldDateTime(QStringLiteral("RQ")), QDateTime(Day.addDays(1), QTime(0, 0)));
        table.last();
        QCOMPARE(table.fieldText(QStringLiteral("HYMC")), QStringLiteral("年度总结大会"));

        QVERIFY(!OpenSql(rs1, table, QStringLiteral("select * from NO_SUCH_TABLE")));
        QCOMPARE(rs1.lastFailure(), Connection::Failure::Statement);
        QVERIFY(!table.isOpen());
        QVERIFY(table.value(0, 0).isNull());

        QVERIFY(
            OpenSql(rs1, table, QStringLiteral("select * from T_KQ_HYDJ where HYBH = ?"), { 99 }));
        QVERIFY(table.isOpen());
        QCOMPARE(table.recordCount(), 0);
        QVERIFY(table.eof());
        QCOMPARE(table.currentRow(), -1);
    }

    // What a failure was decides the board's words: a refused statement, or the connection.
    void failureKinds_data() { addBackendRows("kinds"); }
    void failureKinds()
    {
        STATION_SETUP_DB(db);
        Connection rs1;
        RowSet set(QStringLiteral("ads_Result"));
        QVERIFY(!OpenSql(rs1, set, QStringLiteral("select * from NO_SUCH_TABLE")));
        QCOMPARE(rs1.lastFailure(), Connection::Failure::Statement);
        QVERIFY(rs1.isOpen()); // the server still answers: the connection stays
        QVERIFY(OpenSql(rs1, set, QStringLiteral("select * from T_KQ_HYDJ")));
        QCOMPARE(rs1.lastFailure(), Connection::Failure::None);
        // A folder without ado.udl (the run keeps the link of one it connected through).
        QTemporaryDir empty;
        QDir::setCurrent(empty.path());
        Connection other(QStringLiteral("other"));
        QVERIFY(!ExecuteSql(other, QStringLiteral("select 1")));
        QDir::setCurrent(db.directory());
        QCOMPARE(other.lastFailure(), Connection::Failure::Connection);
    }

    // An exception inside a statement helper (a bound value the driver cannot convert, a view
    // of the row set that fails as its rows are swapped in) fails the statement as the
    // statement's failure, keeps the exception's own text for the operator (the general text
    // where it has none), says so in the log, and leaves the connection usable.
    void exceptionFailsTheStatement_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        // A value is converted by the SQLite driver itself as it binds it; Qt's ODBC driver
        // binds a value of a type it does not know without asking for its text, so on the
        // servers the exception comes from the row set's views alone.
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            const QList<const char*> paths = tag == "sqlite"
                ? QList<const char*> { "execute", "table", "row set", "row set views" }
                : QList<const char*> { "row set views" };
            for (const char* path : paths) {
                for (const char* kind : { "station", "std", "other" }) {
                    QTest::newRow(tag + ": " + path + ", " + kind) << QString::fromLatin1(
                        tag) << QString::fromLatin1(path) << QString::fromLatin1(kind);
                }
            }
        }
    }
    void exceptionFailsTheStatement()
    {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        STATION_SETUP_DB(db);
        QVERIFY(db.addEmployee(
            QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("办公室")));
        Connection rs1;
        QVERIFY(rs1.open());
        QCOMPARE(rs1.lastFailure(), Connection::Failure::None);

        const QString select = QStringLiteral("select GH, XM from T_GLZX_YGWH where GH = ?");
        const QVariantList raising { raisingValue(kind) };
        RowTable table(QStringLiteral("ads_source"));
        RowSet set(QStringLiteral("ads_source"));
        // The set holds rows from before: a failed load leaves it closed, never half-filled.
        QVERIFY(OpenSql(rs1, set, select, { QStringLiteral("001") }));
        QVERIFY(OpenSql(rs1, table, select, { QStringLiteral("001") }));
        const Raised raised { kind };
        const QString helper = path == QLatin1String("execute") ? QStringLiteral("ExecuteSql")
                                                                : QStringLiteral("OpenSql");
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^%1 on connection Rs1 ended by an exception: %2$")
                                   .arg(helper,
                                       kind == QLatin1String("other")
                                           ? QStringLiteral("of no known type")
                                           : QRegularExpression::escape(raised.text()))));
        bool ok = true;
        if (path == QLatin1String("execute")) {
            ok = ExecuteSql(rs1,
                QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC) values (?, ?, ?)"),
                { raising.at(0), QStringLiteral("李四"), QStringLiteral("财务处") });
        } else if (path == QLatin1String("table")) {
            ok = OpenSql(rs1, table, select, raising);
            QVERIFY(!table.isOpen());
        } else if (path == QLatin1String("row set")) {
            ok = OpenSql(rs1, set, select, raising);
            QVERIFY(!set.isOpen());
        } else {
            connect(&set, &RowSet::resetDone, this, [raised] { raised.raise(); });
            ok = OpenSql(rs1, set, QStringLiteral("select GH, XM from T_GLZX_YGWH"));
            QVERIFY(!set.isOpen());
            set.disconnect(this);
        }
        QVERIFY(!ok);
        QCOMPARE(rs1.lastError(), raised.text());
        QCOMPARE(rs1.lastFailure(), Connection::Failure::Statement);

        // The connection goes on serving statements.
        QVERIFY2(OpenSql(rs1, set, select, { QStringLiteral("001") }), qPrintable(rs1.lastError()));
        QCOMPARE(set.recordCount(), 1);
        QCOMPARE(rs1.lastFailure(), Connection::Failure::None);
        QVERIFY2(ExecuteSql(rs1,
                     QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC) values (?, ?, ?)"),
                     { QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("财务处") }),
            qPrintable(rs1.lastError()));
    }

    // The driver's own limit ends a statement that runs too long, without the board's help.
    void queryTimeoutEndsInsideTheDriver()
    {
        STATION_NEED_SERVER(TestDatabase::Backend::PostgreSQL);
        TestDatabase db(TestDatabase::Backend::PostgreSQL);
        QString error;
        QVERIFY2(db.setUp(&error), qPrintable(error));
        Connection rs1;
        rs1.setQueryTimeout(1);
        RowSet set(QStringLiteral("slow"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!OpenSql(rs1, set, QStringLiteral("select pg_sleep(20)")));
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!rs1.lastError().isEmpty());
        // The connection is still good for the next statement.
        QVERIFY(OpenSql(rs1, set, QStringLiteral("select 1 as one")));
    }

    void rejectedStatements_data() { addBackendRows("rejected"); }
    void rejectedStatements()
    {
        STATION_SETUP_DB(db);
        Connection rs1;
        RowSet set(QStringLiteral("ads_Result"));
        QVERIFY(OpenSql(rs1, set, QStringLiteral("select * from T_KQ_HYDJ")));
        QVERIFY(!OpenSql(rs1, set, QStringLiteral("select * from NO_SUCH_TABLE")));
        QVERIFY(!set.isOpen());
        QVERIFY(!rs1.lastError().isEmpty());
        QVERIFY(!ExecuteSql(rs1, QStringLiteral("insert into NO_SUCH_TABLE values (1)")));
        QVERIFY(!ExecuteSql(rs1, QStringLiteral("this is not sql")));
        // The connection stays usable after rejected statements.
        QVERIFY(ExecuteSql(rs1,
            QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC) values (?, ?, ?)"),
            { QStringLiteral("000123"), QStringLiteral("欧阳明月"), QStringLiteral("办公室") }));
        QCOMPARE(db.count(QStringLiteral("T_GLZX_YGWH"), QStringLiteral("GH = ?"),
                     { QStringLiteral("000123") }),
            1);
    }

    void dateTimesMatchToTheSecond_data() { addBackendRows("seconds"); }
    void dateTimesMatchToTheSecond()
    {
        STATION_SETUP_DB(db);
        const QDateTime at(Day, QTime(8, 30, 5));
        QVERIFY(db.addSwipe(QStringLiteral("001"), at, 3));
        QVERIFY(db.addSwipe(QStringLiteral("002"), at.addSecs(1), 5));
        QVERIFY(db.addSwipe(QStringLiteral("003"), at, 7));
        Connection rs1;
        RowSet set(QStringLiteral("ads_Result"));
        const QString sql
            = QStringLiteral("select GH from T_KQ_SJCJ where SBDZ in (?, ?) and SKSJ between ? "
                             "and ? order by GH");
        struct Case
        {
            QDateTime from, to;
            QStringList expected;
        };
        const QList<Case> cases = {
            { at, at, { QStringLiteral("001") } },
            { at, at.addSecs(1), { QStringLiteral("001"), QStringLiteral("002") } },
            { at.addSecs(1), at.addSecs(60), { QStringLiteral("002") } },
            { at.addSecs(-60), at.addSecs(-1), {} },
        };
        for (const Case& c : cases) {
            QVERIFY(OpenSql(rs1, set, sql, { 3, 5, c.from, c.to }));
            QStringList got;
            for (set.first(); !set.eof(); set.next())
                got << set.fieldText(QStringLiteral("gh"));
            QCOMPARE(got, c.expected);
        }
        // The swipe time comes back as a date-time at the same second.
        QVERIFY(OpenSql(rs1, set, QStringLiteral("select SKSJ from T_KQ_SJCJ where GH = ?"),
            { QStringLiteral("001") }));
        QCOMPARE(set.fieldDateTime(QStringLiteral("sksj")), at);
    }

    void serverTimeOnInsert_data() { addBackendRows("getdate"); }
    void serverTimeOnInsert()
    {
        STATION_SETUP_DB(db);
        Connection rs1;
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        QVERIFY(ExecuteSql(rs1,
            QStringLiteral("insert into T_MJ_SJCJ (GH, SKSJ, SXBZT, SFHMD, SBDZ, SJLX) "
                           "values (?, getdate(), 0, 0, 254, 1)"),
            { QStringLiteral("000042") }));
        RowSet set(QStringLiteral("check"));
        QVERIFY(OpenSql(rs1, set, QStringLiteral("select GH, SKSJ from T_MJ_SJCJ")));
        QCOMPARE(set.recordCount(), 1);
        QCOMPARE(set.fieldText(QStringLiteral("GH")), QStringLiteral("000042"));
        const QDateTime when = set.fieldDateTime(QStringLiteral("SKSJ"));
        QVERIFY2(when >= before && when <= QDateTime::currentDateTime().addSecs(2),
            qPrintable(when.toString(Qt::ISODate)));
    }

    void sqliteGetdate_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("sqlite");
        const QString now = QLatin1String(SqliteDialect::LocalTime);
        QTest::newRow("the manual sign-in insert")
            << "insert into T_MJ_SJCJ (GH, SKSJ) values (?, getdate())"
            << "insert into T_MJ_SJCJ (GH, SKSJ) values (?, " + now + ")";
        QTest::newRow("any case, blanks, twice") << "select GETDATE (), GetDate( ) from t"
                                                 << "select " + now + ", " + now + " from t";
        QTest::newRow("at the very start and end") << "getdate()" << now;
        QTest::newRow("inside quotes it stays")
            << "select 'getdate()', \"getdate()\", 'it''s getdate()' || getdate()"
            << "select 'getdate()', \"getdate()\", 'it''s getdate()' || " + now;
        QTest::newRow("longer names stay") << "select my_getdate(), getdate_utc(), getdate from t"
                                           << "select my_getdate(), getdate_utc(), getdate from t";
        QTest::newRow("with an argument it stays") << "select getdate(1)"
                                                   << "select getdate(1)";
    }
    void sqliteGetdate()
    {
        QFETCH(QString, statement);
        QFETCH(QString, sqlite);
        QCOMPARE(SqliteDialect::rewrite(statement), sqlite);
    }

    void reconnectsAfterServerRestart_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("pg: restart") << QStringLiteral("pg");
        QTest::newRow("mssql: restart") << QStringLiteral("mssql");
    }
    void reconnectsAfterServerRestart()
    {
        STATION_SETUP_DB(db);
        QVERIFY(db.addEmployee(
            QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("办公室")));
        Connection rs1;
        RowSet set(QStringLiteral("ads_source"));
        const QString sql = QStringLiteral("select GH, XM from T_GLZX_YGWH");
        QVERIFY(OpenSql(rs1, set, sql));
        QCOMPARE(set.recordCount(), 1);

        QVERIFY(TestDatabase::stopServer(db.backend()));
        const bool failedWhileDown = !OpenSql(rs1, set, sql);
        const bool execFailedWhileDown = !ExecuteSql(rs1, QStringLiteral("select 1"));
        QVERIFY(TestDatabase::startServer(db.backend()));
        QVERIFY(failedWhileDown);
        QVERIFY(execFailedWhileDown);
        QVERIFY(!set.isOpen());

        QVERIFY2(OpenSql(rs1, set, sql), qPrintable(rs1.lastError()));
        QCOMPARE(set.recordCount(), 1);
        QVERIFY(ExecuteSql(rs1,
            QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC) values (?, ?, ?)"),
            { QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("财务处") }));
    }

    // The Wine developer's form: MSDASQL with the FreeTDS driver in Extended Properties, the
    // database named last. FreeTDS once read the string's closing NUL into that name.
    void odbcLinkNamingTheDatabaseLast_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("mssql: MSDASQL with FreeTDS") << QStringLiteral("mssql");
    }
    void odbcLinkNamingTheDatabaseLast()
    {
        STATION_SETUP_DB(db);
        QList<QPair<QString, QString>> pairs;
        QString error;
        QVERIFY(DataLink::parseInitString(TestDatabase::mssqlInitString(), &pairs, &error));
        DataLinkTarget server;
        QVERIFY2(DataLink::mapToTarget(pairs, QString(), &server, &error), qPrintable(error));
        // With a timeout of its own, so nothing is added after the database.
        QString odbc
            = server.connectionString + QStringLiteral(";Timeout=8;Database=") + db.catalog();
        odbc.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QFile udl(QStringLiteral("ado.udl"));
        QVERIFY(udl.open(QIODevice::WriteOnly | QIODevice::Truncate));
        udl.write(DataLink::encodeUdl(
            QStringLiteral("Provider=MSDASQL;Extended Properties=\"%1\"").arg(odbc)));
        udl.close();
        Connection rs1;
        RowSet set(QStringLiteral("check"));
        QVERIFY2(OpenSql(rs1, set, QStringLiteral("select db_name() as name")),
            qPrintable(rs1.lastError()));
        QCOMPARE(set.fieldText(QStringLiteral("name")), db.catalog());
    }

    void noDataLinkInCurrentDirectory()
    {
        // A valid data link beside the program is not used: only the current directory counts.
        const QString beside
            = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ado.udl"));
        QTemporaryDir dbDir;
        QFile dbFile(dbDir.filePath(QStringLiteral("a.db")));
        QVERIFY(dbFile.open(QIODevice::WriteOnly));
        dbFile.close();
        QFile udl(beside);
        QVERIFY(udl.open(QIODevice::WriteOnly));
        udl.write(DataLink::encodeUdl(
            QStringLiteral("Provider=SQLite;Data Source=") + dbFile.fileName()));
        udl.close();

        QTemporaryDir empty;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(empty.path());
        Connection rs1;
        RowSet set(QStringLiteral("cds_hy"));
        const bool opened = OpenSql(rs1, set, QStringLiteral("select 1"));
        const QString error = rs1.lastError();
        QDir::setCurrent(previous);
        QFile::remove(beside);
        QVERIFY(!opened);
        QVERIFY(!set.isOpen());
        QVERIFY2(error.contains(QStringLiteral("ado.udl")), qPrintable(error));
    }

    void odbcStringForTheDriver_data()
    {
        QTest::addColumn<QString>("mapped");
        QTest::addColumn<QString>("sent");
        QTest::newRow("FreeTDS: closed, with the statement timeout")
            << "Driver={FreeTDS};Server=db01;Database=KQ"
            << "Driver={FreeTDS};Server=db01;Database=KQ;Timeout=6;";
        QTest::newRow("FreeTDS without braces, already closed")
            << "Server=db01;driver = FreeTDS;"
            << "Server=db01;driver = FreeTDS;Timeout=6;";
        QTest::newRow("FreeTDS with a timeout of its own")
            << "Driver={FreeTDS};Server=db01;timeout=30"
            << "Driver={FreeTDS};Server=db01;timeout=30;";
        QTest::newRow("another driver: only closed")
            << "Driver={PostgreSQL Unicode};Server=db01;Database=kq"
            << "Driver={PostgreSQL Unicode};Server=db01;Database=kq;";
        QTest::newRow("a driver whose name only contains FreeTDS")
            << "Driver={FreeTDS 2};Server=db01;"
            << "Driver={FreeTDS 2};Server=db01;";
    }
    void odbcStringForTheDriver()
    {
        QFETCH(QString, mapped);
        QFETCH(QString, sent);
        QCOMPARE(Connection::odbcConnectionString(mapped), sent);
    }

    void errorTextsHoldNoPassword()
    {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QFile udl(QStringLiteral("ado.udl"));
        QVERIFY(udl.open(QIODevice::WriteOnly));
        udl.write(DataLink::encodeUdl(QStringLiteral("Provider=MSDASQL.1;Password=Zq9SecretPw;User "
                                                     "ID=sa;Extended Properties=\"Driver={No Such "
                                                     "Driver};Server=127.0.0.1\"")));
        udl.close();
        Connection rs1;
        const bool ok = ExecuteSql(rs1, QStringLiteral("select 1"));
        const QString error = rs1.lastError();
        QDir::setCurrent(previous);
        QVERIFY(!ok);
        QVERIFY(!error.isEmpty());
        QVERIFY2(!error.contains(QStringLiteral("Zq9SecretPw")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestDbCommon)
#include "tst_dbcommon.moc"
