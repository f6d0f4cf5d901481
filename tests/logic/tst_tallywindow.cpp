// The tally's window on every engine: both ends count every stored form of their instant and
// nothing past them, and on the TDS server the window's date-times are bound as the column's
// type, so the plan seeks in the index on SKSJ instead of converting every row.
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/RowTable.h"
#include "data/StoredTime.h"
#include "logic/tally/AttendanceTally.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

namespace {

constexpr int Reader = 11;
const QDate Day(2026, 3, 15);
const QDateTime WindowStart(Day, QTime(8, 30));
const QDateTime WindowEnd(Day, QTime(11, 0));

// A swipe written as the card system writes it: as text, so every engine keeps the fraction
// the way it stores date-times (SQLite the text itself, the TDS server's datetime 1/300 s).
bool addSwipeText(TestDatabase& db, const QString& gh, const QString& text)
{
    QString value = text;
    if (db.backend() == TestDatabase::Backend::Mssql)
        value.replace(10, 1, QLatin1Char('T'));
    const QString sql = db.backend() == TestDatabase::Backend::PostgreSQL
        ? QStringLiteral(
            "insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) values (?, cast(? as timestamp), ?)")
        : QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) values (?, ?, ?)");
    return db.exec(sql, { gh, value, Reader });
}

QStringList numbersOf(const RowTable& swipers)
{
    QStringList numbers;
    const int gh = swipers.fieldIndex(QStringLiteral("gh"));
    for (int r = 0; r < swipers.recordCount(); ++r)
        numbers << swipers.text(r, gh);
    numbers.sort();
    return numbers;
}

// The plan the server gives the tally's statement with its bound window, one text.
QString tallyPlan(TestDatabase& db, Connection& connection)
{
    const QString statement
        = AttendanceTally::signInQuery(1, AttendanceTally::shapeFor(connection.driverName()));
    const QVariantList values { Reader, WindowStart, Connection::upTo(WindowEnd) };
    RowTable plan(QStringLiteral("plan"));
    bool ok = false;
    if (db.backend() == TestDatabase::Backend::Mssql) {
        // The tally runs once first, as on the board: the connection reads the column's type
        // with its first date-time, which under showplan would read a plan instead.
        ok = OpenSql(connection, plan, statement, values)
            && ExecuteSql(connection, QStringLiteral("set babelfish_showplan_all on"))
            && OpenSql(connection, plan, statement, values);
        ExecuteSql(connection, QStringLiteral("set babelfish_showplan_all off"));
    } else {
        ok = OpenSql(connection, plan, QStringLiteral("explain ") + statement, values);
    }
    if (!ok)
        return QStringLiteral("(no plan: %1)").arg(connection.lastError());
    QStringList lines;
    for (int r = 0; r < plan.recordCount(); ++r)
        lines << plan.text(r, 0);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestTallyWindow : public QObject
{
    Q_OBJECT

private slots:
    // Swipes at and around both ends of 08:30 to 11:00, written with and without milliseconds.
    void windowEnds_data() { TestDatabase::addBackendRows("window ends"); }
    void windowEnds()
    {
        STATION_SETUP_DB(db);
        const QList<QPair<QString, QString>> swipes {
            { "001", "2026-03-15 11:00:00.000" }, // at the end, with its fraction written
            { "002", "2026-03-15 11:00:00" }, // at the end
            { "003", "2026-03-15 11:00:00.010" }, // just past the end
            { "004", "2026-03-15 08:30:00.000" }, // at the start
            { "005", "2026-03-15 08:30:00" }, // at the start
            { "006", "2026-03-15 08:29:59.990" }, // just before the start
            { "007", "2026-03-15 09:00:00.003" }, // inside
            { "008", "2026-03-15 11:00:01" }, // a second past the end
        };
        for (const auto& [gh, when] : swipes) {
            QVERIFY(db.addEmployee(gh, QStringLiteral("人员") + gh, QStringLiteral("办公室")));
            QVERIFY(addSwipeText(db, gh, when));
        }
        Connection connection;
        RowTable swipers(QStringLiteral("ads_Result"));
        QVERIFY2(
            AttendanceTally::loadSwipers(connection, swipers, { Reader }, WindowStart, WindowEnd),
            qPrintable(connection.lastError()));
        QCOMPARE(numbersOf(swipers), QStringList({ "001", "002", "004", "005", "007" }));
        // The first times come back as the server stores them.
        const int time = swipers.fieldIndex(AttendanceTally::SignInTimeField);
        const int gh = swipers.fieldIndex(QStringLiteral("gh"));
        for (int r = 0; r < swipers.recordCount(); ++r) {
            const StoredTime t = StoredTime::fromValue(swipers.value(r, time));
            const QString number = swipers.text(r, gh);
            if (number == QLatin1String("001") || number == QLatin1String("002"))
                QCOMPARE(t, StoredTime(WindowEnd));
            if (number == QLatin1String("007"))
                QCOMPARE(t.timeText(), QStringLiteral("09:00:00"));
        }
    }

    // The tally's plan on the servers reads the window's swipes through an index on SKSJ: the
    // column is compared as it is stored, whatever its type.
    void planUsesTheIndex_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("bound");
        QTest::newRow("pg: timestamp") << "pg"
                                       << "timestamp"
                                       << "";
        QTest::newRow("mssql: datetime") << "mssql"
                                         << "datetime"
                                         << "datetime";
        QTest::newRow("mssql: datetime2(3)") << "mssql"
                                             << "datetime2(3)"
                                             << "datetime2(3)";
        QTest::newRow("mssql: smalldatetime") << "mssql"
                                              << "smalldatetime"
                                              << "smalldatetime";
    }
    void planUsesTheIndex()
    {
        QFETCH(QString, type);
        QFETCH(QString, bound);
        STATION_SETUP_DB(db);
        const bool mssql = db.backend() == TestDatabase::Backend::Mssql;
        if (type != QLatin1String("datetime") && mssql) {
            QVERIFY(db.exec(QStringLiteral("drop index IX_KQ_SJCJ_SKSJ on T_KQ_SJCJ")));
            QVERIFY(db.exec(QStringLiteral("drop index IX_KQ_SJCJ_GH on T_KQ_SJCJ")));
            QVERIFY(
                db.exec(QStringLiteral("alter table T_KQ_SJCJ alter column SKSJ %1").arg(type)));
            QVERIFY(db.exec(QStringLiteral("create index IX_KQ_SJCJ_SKSJ on T_KQ_SJCJ (SKSJ)")));
        }
        // 10,000 swipes, one every 13 minutes from 2026-01-01: a window of the morning holds
        // a dozen of them.
        const QString digits = QStringLiteral(
            "(select 0 as n union all select 1 union all select 2 union all select 3 union all "
            "select 4 union all select 5 union all select 6 union all select 7 union all "
            "select 8 union all select 9)");
        const QString start = mssql ? QStringLiteral("cast('20260101' as datetime)")
                                    : QStringLiteral("timestamp '2026-01-01 00:00:00'");
        const QString step = mssql
            ? QStringLiteral("dateadd(minute, (a.n * 1000 + b.n * 100 + c.n * 10 + d.n) * 13, %1)")
                  .arg(start)
            : QStringLiteral("%1 + (a.n * 1000 + b.n * 100 + c.n * 10 + d.n) * 13 * interval '1 "
                             "minute'")
                  .arg(start);
        QVERIFY(db.exec(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) "
                                       "select cast(a.n * 100 + b.n * 10 + c.n as varchar(20)), "
                                       "%1, %2 from %3 a cross join %3 b cross join %3 c "
                                       "cross join %3 d")
                            .arg(step)
                            .arg(Reader)
                            .arg(digits)));
        QCOMPARE(db.count(QStringLiteral("T_KQ_SJCJ")), 10000);
        if (!mssql)
            QVERIFY(db.exec(QStringLiteral("analyze T_KQ_SJCJ")));

        Connection connection;
        const QString plan = tallyPlan(db, connection);
        QCOMPARE(connection.dateTimeType(), bound);
        const QString lower = plan.toLower();
        QVERIFY2(
            lower.contains(QLatin1String("index")) && lower.contains(QLatin1String("ix_kq_sjcj_")),
            qPrintable(plan));
        QVERIFY2(!lower.contains(QLatin1String("seq scan on t_kq_sjcj")), qPrintable(plan));
        // The column is not converted to the parameter's type.
        QVERIFY2(!lower.contains(QLatin1String("(sksj)::")), qPrintable(plan));
    }
};

QTEST_GUILESS_MAIN(TestTallyWindow)
#include "tst_tallywindow.moc"
