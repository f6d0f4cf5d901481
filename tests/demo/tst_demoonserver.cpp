// Tests of the demo database written into a SQL Server (the TDS server of the test run).
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/DataLink.h"
#include "data/DateTimeText.h"
#include "data/RowSet.h"
#include "demo/AttendanceSchema.h"
#include "demo/DemoDatabase.h"
#include "logic/db/BoardQueries.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime fixedNow(QDate(2026, 12, 22), QTime(9, 7, 30));

// The fixture's data link, or the ODBC connection string it maps to.
QString serverArgument(const TestDatabase& db, bool asLink)
{
    if (asLink)
        return db.initString();
    QList<QPair<QString, QString>> pairs;
    DataLinkTarget target;
    QString error;
    if (!DataLink::parseInitString(db.initString(), &pairs, &error)
        || !DataLink::mapToTarget(pairs, QString(), &target, &error))
        return QString();
    return target.connectionString;
}

// The swipes after the first `after` ones: employee number (blanks trimmed) and reader.
QStringList swipesAfter(QSqlDatabase db, int after)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList rows;
    if (!q.exec(QStringLiteral("select GH, SBDZ from T_KQ_SJCJ order by ID")))
        return { QStringLiteral("query failed") };
    for (int i = 0; q.next(); ++i) {
        if (i >= after)
            rows << q.value(0).toString().trimmed() + QLatin1Char('@') + q.value(1).toString();
    }
    return rows;
}

int rowsIn(QSqlDatabase db, const QString& table)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q.exec(QStringLiteral("select count(*) from ") + table) && q.next() ? q.value(0).toInt()
                                                                               : -1;
}

} // namespace

class TestDemoOnServer : public QObject
{
    Q_OBJECT

private slots:
    void refusesADatabaseWithTheTables_data() { rows(); }
    void refusesADatabaseWithTheTables()
    {
        QFETCH(bool, asLink);
        STATION_SETUP_DB(db);
        QVERIFY(db.addEmployee(
            QStringLiteral("000001"), QStringLiteral("张三"), QStringLiteral("办公室")));
        QTemporaryDir dir;
        QString error;
        QVERIFY(!DemoDatabase::createOnServer(
            serverArgument(db, asLink), fixedNow, dir.path(), &error));
        QVERIFY2(error.contains(QStringLiteral("T_GLZX_YGWH")), qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("12345678")), qPrintable(error));
        // Nothing was dropped, emptied or added, and no data link was written.
        QCOMPARE(db.count(QStringLiteral("T_GLZX_YGWH")), 1);
        QCOMPARE(db.count(QStringLiteral("T_KQ_HYDJ")), 0);
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("ado.udl"))));

        // One table of the station is enough to refuse.
        for (const QString& sql :
            AttendanceSchema::dropStatements(AttendanceSchema::Dialect::SqlServer)) {
            if (!sql.contains(QStringLiteral("T_MJ_SJCJ")))
                QVERIFY(db.exec(sql));
        }
        QVERIFY(
            !DemoDatabase::createOnServer(serverArgument(db, asLink), fixedNow, QString(), &error));
        QVERIFY2(error.contains(QStringLiteral("T_MJ_SJCJ")), qPrintable(error));
    }

    void writesTheDemoAndItsDataLink_data() { rows(); }
    void writesTheDemoAndItsDataLink()
    {
        QFETCH(bool, asLink);
        STATION_SETUP_DB(db);
        for (const QString& sql :
            AttendanceSchema::dropStatements(AttendanceSchema::Dialect::SqlServer))
            QVERIFY(db.exec(sql));
        QTemporaryDir dir;
        QString error;
        QVERIFY2(
            DemoDatabase::createOnServer(serverArgument(db, asLink), fixedNow, dir.path(), &error),
            qPrintable(error));

        // The same rows as the SQLite demo of the same moment.
        QTemporaryDir sqliteDir;
        QVERIFY2(DemoDatabase::create(sqliteDir.path(), fixedNow, &error), qPrintable(error));
        {
            QSqlDatabase sqlite
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "demo-sqlite");
            sqlite.setDatabaseName(
                QDir(sqliteDir.path()).filePath(DemoDatabase::databaseFileName()));
            QVERIFY(sqlite.open());
            for (const QString& table : AttendanceSchema::tableNames())
                QCOMPARE(db.count(table), rowsIn(sqlite, table));
            sqlite.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("demo-sqlite"));
        QVERIFY(db.count(QStringLiteral("T_GLZX_YGWH")) > 500);
        // Date-times arrived as date-times: nothing swiped after the moment of the demo.
        QCOMPARE(
            db.count(QStringLiteral("T_KQ_SJCJ"), QStringLiteral("SKSJ > ?"), { fixedNow }), 0);
        QVERIFY(db.count(QStringLiteral("T_KQ_SJCJ"), QStringLiteral("SKSJ > ?"),
                    { fixedNow.addSecs(-3600) })
            > 0);

        // The station reaches it through the data link written beside.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        bool opened = false;
        QString first;
        {
            Connection rs1;
            RowSet catalogue(QStringLiteral("cds_hy"));
            opened = OpenSql(
                rs1, catalogue, QStringLiteral("select * from T_KQ_HYDJ order by hybh desc"));
            if (opened)
                first = catalogue.fieldText(QStringLiteral("HYBH"));
            error = rs1.lastError();
        }
        QDir::setCurrent(previous);
        QVERIFY2(opened, qPrintable(error));
        QCOMPARE(first, QString::number(DemoDatabase::todaysMeetingNumber()));
    }

    // The demo on a SQL Server has the card system's copy too: the station's manual sign-in and
    // an insert of several rows each reach the swipes, at the reader the SQLite demo's copy
    // picks for the same rows.
    void copiesManualSignInsAmongTheSwipes()
    {
        STATION_NEED_SERVER(TestDatabase::Backend::Mssql);
        TestDatabase db(TestDatabase::Backend::Mssql);
        QString error;
        QVERIFY2(db.setUp(&error), qPrintable(error));
        for (const QString& sql :
            AttendanceSchema::dropStatements(AttendanceSchema::Dialect::SqlServer))
            QVERIFY(db.exec(sql));
        // The demo of this moment: the station's sign-in, stamped by the server's clock, falls
        // on the day of today's meeting.
        const QDateTime now = QDateTime::currentDateTime();
        QTemporaryDir dir;
        QVERIFY2(DemoDatabase::createOnServer(db.initString(), now, dir.path(), &error),
            qPrintable(error));
        const int swipes = db.count(QStringLiteral("T_KQ_SJCJ"));
        const int today = DemoDatabase::todaysMeetingNumber();
        // Someone of today's meeting; someone only of earlier meetings; someone of today's
        // meeting and of an earlier one at other readers, swiped on that earlier day (the copy
        // takes the meeting of the swipe's day); someone of no meeting (their own address).
        const QString ofToday
            = db.scalar(
                    QStringLiteral("select min(RYGH) from T_KQ_YHRYDJ where HYBH = ?"), { today })
                  .toString()
                  .trimmed();
        const QString ofEarlier
            = db.scalar(QStringLiteral("select min(RYGH) from T_KQ_YHRYDJ where RYGH in "
                                       "(select RYGH from T_KQ_YHRYDJ group by RYGH "
                                       "having max(HYBH) < ?)"),
                    { today })
                  .toString()
                  .trimmed();
        const int earlier
            = db.scalar(QStringLiteral("select min(m.HYBH) from T_KQ_HYDJ m "
                                       "join T_KQ_YHRYDJ y on y.HYBH = m.HYBH "
                                       "join T_KQ_YHRYDJ t on t.RYGH = y.RYGH and t.HYBH = ? "
                                       "where m.HYBH < ? and m.HYSBH <> "
                                       "(select HYSBH from T_KQ_HYDJ where HYBH = ?)"),
                    { today, today, today })
                  .toInt();
        const QString ofBoth
            = db.scalar(QStringLiteral("select min(y.RYGH) from T_KQ_YHRYDJ y "
                                       "join T_KQ_YHRYDJ t on t.RYGH = y.RYGH and t.HYBH = ? "
                                       "where y.HYBH = ?"),
                    { today, earlier })
                  .toString()
                  .trimmed();
        const QDateTime earlierDay
            = db.scalar(QStringLiteral("select RQ from T_KQ_HYDJ where HYBH = ?"), { earlier })
                  .toDateTime();
        QVERIFY(!ofToday.isEmpty());
        QVERIFY(!ofEarlier.isEmpty());
        QVERIFY(!ofBoth.isEmpty());
        QVERIFY(earlierDay.isValid());
        const QString nobody = QStringLiteral("999999");
        QCOMPARE(
            db.count(QStringLiteral("T_KQ_YHRYDJ"), QStringLiteral("RYGH = ?"), { nobody }), 0);
        // Whether a copy's reader is one of that meeting's.
        const auto readerOf = [&db](int meeting, const QString& copy) {
            return db.count(QStringLiteral("T_KQ_HYDJ m join T_KQ_HYSSB d on d.HYSBH = m.HYSBH"),
                       QStringLiteral("m.HYBH = ? and d.SBDZ = ?"),
                       { meeting, copy.section(QLatin1Char('@'), 1).toInt() })
                == 1;
        };

        // The station's own statement, through the data link written beside.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        bool written = false;
        {
            Connection rs1;
            written = ExecuteSql(rs1, BoardQueries::manualSignIn(), { ofToday });
            error = rs1.lastError();
        }
        QDir::setCurrent(previous);
        QVERIFY2(written, qPrintable(error));
        const QDateTime stamped
            = db.scalar(QStringLiteral("select max(SKSJ) from T_MJ_SJCJ")).toDateTime();
        QStringList copied = swipesAfter(db.admin(), swipes);
        QCOMPARE(copied.size(), 1);
        QCOMPARE(copied.first().section(QLatin1Char('@'), 0, 0), ofToday);
        QVERIFY2(readerOf(today, copied.first()), qPrintable(copied.first()));

        // Several rows in one statement: the copy takes each one by itself. The row counts
        // are the insert's own, not the copy's.
        const QString several
            = QStringLiteral("insert into T_MJ_SJCJ (GH, SKSJ, SXBZT, SFHMD, SBDZ, SJLX) values "
                             "(?, ?, 0, 0, 254, 1), (?, ?, 0, 0, 254, 1), (?, ?, 0, 0, 254, 1)");
        const QVariantList values { ofEarlier, now, nobody, now, ofBoth,
            earlierDay.addSecs(10 * 3600) };
        {
            QSqlQuery q(db.admin());
            q.setForwardOnly(true);
            QVERIFY(q.prepare(several));
            for (const QVariant& v : values)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QCOMPARE(q.numRowsAffected(), 3);
        }
        copied = swipesAfter(db.admin(), swipes);
        QCOMPARE(copied.size(), 4);
        QCOMPARE(copied.at(1).section(QLatin1Char('@'), 0, 0), ofEarlier);
        QCOMPARE(copied.at(2), nobody + QStringLiteral("@254"));
        QCOMPARE(copied.at(3).section(QLatin1Char('@'), 0, 0), ofBoth);
        QVERIFY2(readerOf(earlier, copied.at(3)), qPrintable(copied.at(3)));
        QVERIFY2(!readerOf(today, copied.at(3)), qPrintable(copied.at(3)));

        // The same rows on the SQLite demo of the same moment land at the same readers.
        QTemporaryDir sqliteDir;
        QVERIFY2(DemoDatabase::create(sqliteDir.path(), now, &error), qPrintable(error));
        {
            QSqlDatabase sqlite
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "demo-sqlite-copy");
            sqlite.setDatabaseName(
                QDir(sqliteDir.path()).filePath(DemoDatabase::databaseFileName()));
            QVERIFY(sqlite.open());
            const int before = rowsIn(sqlite, QStringLiteral("T_KQ_SJCJ"));
            QSqlQuery q(sqlite);
            QVERIFY(q.prepare(QStringLiteral("insert into T_MJ_SJCJ (GH, SKSJ, SXBZT, SFHMD, "
                                             "SBDZ, SJLX) values (?, ?, 0, 0, 254, 1)")));
            q.addBindValue(ofToday);
            q.addBindValue(DateTimeText::stored(stamped));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QVERIFY(q.prepare(several));
            for (const QVariant& v : values) {
                q.addBindValue(v.metaType().id() == QMetaType::QDateTime
                        ? QVariant(DateTimeText::stored(v.toDateTime()))
                        : v);
            }
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QCOMPARE(swipesAfter(sqlite, before), copied);
            sqlite.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("demo-sqlite-copy"));
    }

    void passwordStaysOutOfTheError()
    {
        STATION_NEED_SERVER(TestDatabase::Backend::Mssql);
        QString init = TestDatabase::mssqlInitString();
        init.replace(QStringLiteral("12345678"), QStringLiteral("Wr0ngPassw0rd"));
        QString error;
        QVERIFY(!DemoDatabase::createOnServer(init, fixedNow, QString(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY2(!error.contains(QStringLiteral("Wr0ngPassw0rd")), qPrintable(error));
        QVERIFY(!DemoDatabase::createOnServer(
            QStringLiteral("Provider=SQLite;Data Source=x.db"), fixedNow, QString(), &error));
        QVERIFY2(error.contains(QStringLiteral("SQL Server")), qPrintable(error));
    }

private:
    static void rows()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("asLink");
        QTest::newRow("mssql: data link") << QStringLiteral("mssql") << true;
        QTest::newRow("mssql: ODBC connection string") << QStringLiteral("mssql") << false;
    }
};

QTEST_GUILESS_MAIN(TestDemoOnServer)
#include "tst_demoonserver.moc"
