// Benchmark of the whole tally against the bare read of the window's swipes on SQLite, PostgreSQL
// and the SQL Server-protocol (TDS) server, on one data set made by each server itself.
//
// 25,000 employees, 20,000 of them registered for meeting 1 (2 % away), 1,000,000 swipes in time
// order: 600,000 on earlier days, 50,000 on the meeting day before the window, 300,000 within the
// window (200,000 of them at the meeting's readers 11, 12 and 13) and 50,000 after it. The
// swipe table has the test schema's indexes.
//
// Run it with the servers of a test run: bench/run-tally-engines starts them as scripts/test
// does (STATION_TEST_ODBC for PostgreSQL, STATION_TEST_MSSQL for the TDS server); an engine
// whose server is not given is left out with one line. Options:
//   --engines=sqlite,pg,mssql   the engines to measure (default: all)
//   --pairs=N                   paired runs per figure (default 7)
//   --shapes                    also time each candidate statement alone against the bare read
//   --plans                     print each engine's plan of the sign-in query
//   --stages                    also time the tally's steps alone: the sign-in query read into
//                               its table, and the in-memory computation
//   --shapes-from=FILE          with --shapes: the candidates of a file instead, one a line as
//                               "name<TAB>statement" (%1 for the device marks; a name that
//                               ends in "[text]" binds the window's ends as ISO texts)
//   --swipe-indexes=LIST        replace the swipe table's indexes by these, e.g. "SKSJ;GH"
// Prints, per engine, the medians of the tally and of the bare read and their ratio (limit 0.5).
#include "bench/TallyOnce.h"
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/DateTimeText.h"
#include "data/RowTable.h"
#include "demo/AttendanceSchema.h"
#include "logic/db/BoardQueries.h"
#include "logic/tally/AttendanceTally.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Backend = TestDatabase::Backend;

constexpr int MeetingNumber = 1;
constexpr int ExpectedCount = 20000;
constexpr int EmployeeCount = 25000;
constexpr int SwipeRows = 1000000;
constexpr int WindowRows = 200000;
constexpr double Limit = 0.5;
const QString MeetingDevices = QStringLiteral("11, 12, 13");
const QDate MeetingDay(2024, 5, 20);
const QDateTime WindowStart(MeetingDay, QTime(8, 0, 0));
const QDateTime WindowEnd(MeetingDay, QTime(9, 30, 0));

const char* engineName(Backend b)
{
    switch (b) {
    case Backend::SQLite:
        return "SQLite";
    case Backend::PostgreSQL:
        return "PostgreSQL";
    case Backend::Mssql:
        break;
    }
    return "TDS server";
}

// ---------------------------------------------------------------------------------------------
// The data, made by each server from a table of the numbers 0 to 999,999. Every expression is
// integer arithmetic that the three engines compute alike; only text and date-time spelling
// differ.

struct Spelling
{
    QString concat; // the text concatenation operator
    std::function<QString(const QString&)> sixDigits; // an integer as six digits, zero-padded
    std::function<QString(const QString&)> secondsAfterBase; // 2024-03-21 00:00:00 + n seconds
};

Spelling spellingOf(Backend b)
{
    switch (b) {
    case Backend::SQLite:
        return { QStringLiteral("||"),
            [](const QString& e) { return QStringLiteral("substr('000000' || (%1), -6)").arg(e); },
            [](const QString& e) {
                return QStringLiteral("datetime('2024-03-21 00:00:00', (%1) || ' seconds')").arg(e);
            } };
    case Backend::PostgreSQL:
        return { QStringLiteral("||"),
            [](const QString& e) { return QStringLiteral("lpad((%1)::text, 6, '0')").arg(e); },
            [](const QString& e) {
                return QStringLiteral(
                    "timestamp '2024-03-21 00:00:00' + (%1) * interval '1 second'")
                    .arg(e);
            } };
    case Backend::Mssql:
        break;
    }
    return { QStringLiteral("+"),
        [](const QString& e) {
            return QStringLiteral("right('000000' + cast((%1) as varchar(6)), 6)").arg(e);
        },
        [](const QString& e) {
            return QStringLiteral("dateadd(second, %1, cast('2024-03-21 00:00:00' as datetime))")
                .arg(e);
        } };
}

// The meeting day is day 60 after 2024-03-21; the window is 08:00:00 to 09:30:00 on it.
QStringList fillStatements(Backend b)
{
    const Spelling s = spellingOf(b);
    const QString cat = QLatin1Char(' ') + s.concat + QLatin1Char(' ');
    auto number = [&](const QString& i) { return QStringLiteral("'2'") + cat + s.sixDigits(i); };
    QStringList sql;
    sql << QStringLiteral("create table BENCH_DIGIT (D integer)");
    for (int d = 0; d < 10; ++d)
        sql << QStringLiteral("insert into BENCH_DIGIT (D) values (%1)").arg(d);
    sql << QStringLiteral("create table BENCH_N (N integer)")
        << QStringLiteral("insert into BENCH_N (N) select a.D + 10 * b.D + 100 * c.D + 1000 * d.D "
                          "+ 10000 * e.D + 100000 * f.D from BENCH_DIGIT a, BENCH_DIGIT b, "
                          "BENCH_DIGIT c, BENCH_DIGIT d, BENCH_DIGIT e, BENCH_DIGIT f");
    sql << QStringLiteral("insert into T_KQ_HYDJ (HYBH, HYMC, RQ, KSSJ, JSSJ, FSJ, SBDZ) values "
                          "(1, '全体职工大会', %1, '08:30', '09:30', '00:30', '11, 12, 13')")
               .arg(s.secondsAfterBase(QStringLiteral("60 * 86400")));
    sql << QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC, XB, ZW) select %1, '职工'%2%3, "
                          "'部门'%2%4, '男', '职员' from BENCH_N where N < %5")
               .arg(number(QStringLiteral("N")), cat, s.sixDigits(QStringLiteral("N")),
                   s.sixDigits(QStringLiteral("N % 40")))
               .arg(EmployeeCount);
    // Meeting 1: the first 20,000, one in fifty away; meeting 2: 5,000 of them again.
    sql << QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC) select 1, %1, case when "
                          "N % 50 = 1 then 1 else 0 end from BENCH_N where N < %2")
               .arg(number(QStringLiteral("N")))
               .arg(ExpectedCount)
        << QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC) select 2, %1, 0 from "
                          "BENCH_N where N >= 10000 and N < 15000")
               .arg(number(QStringLiteral("N")));
    // Within the window (m = N - 650000): two in three at the meeting's readers, of whom 12 in 16
    // are registered (those with a number ending in 0 to 5), 3 in 16 employees who are not, and
    // 1 in 16 cards of nobody in the register. The third at other readers, anyone.
    const QString m = QStringLiteral("(N - 650000)");
    const QString kind = QStringLiteral("(%1 % 16)").arg(m);
    const QString round = QStringLiteral("(%1 / 16)").arg(m);
    const QString registered = QStringLiteral("((%1 * 12 + %2) % 12000)").arg(round, kind);
    const QString anyone = QStringLiteral("(N % 25000 * 4729 % 25000)");
    const QString person
        = QStringLiteral("case when N < 650000 or N >= 950000 or (%1 + 1) % 3 = 2 then %2 "
                         "when %3 < 12 then %4 when %3 < 15 then %5 else 'K'%6%7 end")
              .arg(m, number(anyone), kind,
                  number(QStringLiteral("%1 / 6 * 10 + %1 % 6").arg(registered)),
                  number(QStringLiteral("20000 + (%1 * 3 + %2 - 12) % 3000").arg(round, kind)), cat,
                  s.sixDigits(QStringLiteral("%1 % 1000").arg(round)));
    const QString seconds
        = QStringLiteral("case when N < 600000 then N / 10000 * 86400 + N % 10000 * 8 "
                         "when N < 650000 then 5184000 + (N - 600000) * 576 / 1000 "
                         "when N < 950000 then 5184000 + 28800 + %1 * 5400 / 299999 "
                         "else 5184000 + 34201 + (N - 950000) end")
              .arg(m);
    const QString reader = QStringLiteral(
        "case when N >= 650000 and N < 950000 and (%1 + 1) % 3 < 2 then 11 + %1 / 3 % 3 "
        "else 21 + N % 3 end")
                               .arg(m);
    // In parts, each well within the statement timeout of the fixture's connection.
    for (int from = 0; from < SwipeRows; from += 50000) {
        sql << QStringLiteral(
            "insert into T_KQ_SJCJ (GH, SKSJ, SBDZ, SXBZT, SFHMD, SJLX) select "
            "%1, %2, %3, 0, 0, 0 from BENCH_N where N >= %4 and N < %5 order by N")
                   .arg(person, s.secondsAfterBase(seconds), reader)
                   .arg(from)
                   .arg(from + 50000);
    }
    sql << QStringLiteral("drop table BENCH_N") << QStringLiteral("drop table BENCH_DIGIT");
    // Statistics as a site's server keeps them. The TDS server has no "update statistics": its
    // own background analysis gathers them within a minute (see waitForStatistics).
    // PostgreSQL's autovacuum also marks the pages of a table that has been written to as all
    // visible, so that index-only scans need not visit the rows.
    if (b == Backend::PostgreSQL)
        sql << QStringLiteral("vacuum analyze");
    else if (b == Backend::SQLite)
        sql << QStringLiteral("analyze");
    return sql;
}

// ---------------------------------------------------------------------------------------------
// The candidate statements of the sign-in query: each gives gh, name, BMMC and the first swipe
// time QDSJ, by department and number. %1 stands for the device marks.

struct Shape
{
    const char* name;
    const char* text;
    bool sqliteOnly = false; // SQLite's own syntax (limit, rowid)
};

const Shape Shapes[] = {
    { "scalar min for every employee",
        "select e.GH as gh, e.XM as name, e.BMMC as BMMC, (select min(s.SKSJ) "
        "from T_KQ_SJCJ s where s.GH = e.GH and s.SBDZ in (%1) and s.SKSJ "
        "between ? and ?) as QDSJ from T_GLZX_YGWH e order by e.BMMC, e.GH" },
    { "distinct with a scalar min",
        "select x.gh as gh, x.name as name, x.BMMC as BMMC, x.QDSJ as QDSJ from ("
        "select distinct e.GH as gh, e.XM as name, e.BMMC as BMMC, (select min(s.SKSJ) "
        "from T_KQ_SJCJ s where s.GH = e.GH and s.SBDZ in (%1) and s.SKSJ "
        "between ? and ?) as QDSJ from T_GLZX_YGWH e) x where x.QDSJ is not null "
        "order by x.BMMC, x.gh" },
    { "exists with a scalar min",
        "select e.GH as gh, e.XM as name, e.BMMC as BMMC, (select min(s.SKSJ) "
        "from T_KQ_SJCJ s where s.GH = e.GH and s.SBDZ in (%1) and s.SKSJ "
        "between ? and ?) as QDSJ from T_GLZX_YGWH e "
        "where exists (select 1 from T_KQ_SJCJ s where s.GH = e.GH "
        "and s.SBDZ in (%1) and s.SKSJ between ? and ?) order by e.BMMC, e.GH" },
    { "correlated min",
        "select x.gh as gh, x.name as name, x.BMMC as BMMC, x.QDSJ as QDSJ from ("
        "select e.GH as gh, e.XM as name, e.BMMC as BMMC, (select min(s.SKSJ) "
        "from T_KQ_SJCJ s where s.GH = e.GH and s.SBDZ in (%1) and s.SKSJ "
        "between ? and ?) as QDSJ from T_GLZX_YGWH e) x where x.QDSJ is not null "
        "order by x.BMMC, x.gh" },
    { "group by over a join",
        "select e.GH as gh, e.XM as name, e.BMMC as BMMC, min(s.SKSJ) as QDSJ "
        "from T_GLZX_YGWH e join T_KQ_SJCJ s on s.GH = e.GH "
        "where s.SBDZ in (%1) and s.SKSJ between ? and ? "
        "group by e.GH, e.XM, e.BMMC order by e.BMMC, e.GH" },
    { "derived table of the window",
        "select e.GH as gh, e.XM as name, e.BMMC as BMMC, w.QDSJ as QDSJ from T_GLZX_YGWH e "
        "join (select s.GH as GH, min(s.SKSJ) as QDSJ from T_KQ_SJCJ s "
        "where s.SBDZ in (%1) and s.SKSJ between ? and ? group by s.GH) w on w.GH = e.GH "
        "order by e.BMMC, e.GH" },
    { "exists, no time (main)",
        "select e.GH as gh, e.XM as name, e.BMMC as BMMC "
        "from T_GLZX_YGWH e "
        "where exists (select 1 from T_KQ_SJCJ s where s.GH = e.GH "
        "and s.SBDZ in (%1) and s.SKSJ between ? and ?) "
        "order by e.BMMC, e.GH" },
    { "exists, no time, numbers in order",
        "select e.GH as gh, e.XM as name, e.BMMC as BMMC "
        "from T_GLZX_YGWH e "
        "where e.GH >= '' and exists (select 1 from T_KQ_SJCJ s where s.GH = e.GH "
        "and s.SBDZ in (%1) and s.SKSJ between ? and ?) "
        "order by e.BMMC, e.GH" },
    { "exists, first swipe by limit 1",
        "select e.GH as gh, e.XM as name, e.BMMC as BMMC, (select s.SKSJ from T_KQ_SJCJ s "
        "where s.GH = e.GH and s.SBDZ in (%1) and s.SKSJ between ? and ? "
        "order by s.SKSJ limit 1) as QDSJ from T_GLZX_YGWH e "
        "where e.GH >= '' and exists (select 1 from T_KQ_SJCJ s where s.GH = e.GH "
        "and s.SBDZ in (%1) and s.SKSJ between ? and ?) order by e.BMMC, e.GH",
        true },
    { "first swipe by limit 1, not flattened",
        "select x.gh as gh, x.name as name, x.BMMC as BMMC, x.QDSJ as QDSJ from ("
        "select e.GH as gh, e.XM as name, e.BMMC as BMMC, (select s.SKSJ from T_KQ_SJCJ s "
        "where s.GH = e.GH and s.SBDZ in (%1) and s.SKSJ between ? and ? "
        "order by s.SKSJ limit 1) as QDSJ from T_GLZX_YGWH e where e.GH >= '' limit -1) x "
        "where x.QDSJ is not null order by x.BMMC, x.gh",
        true },
    // Only the seeks of the per-employee shape, counted on the server: what SQLite cannot go
    // below with the swipes' indexes, whatever the rest of the statement.
    { "the seeks alone (one row)",
        "select count(*) from (select (select s.SKSJ from T_KQ_SJCJ s "
        "where s.GH = g.GH and s.SBDZ in (%1) and s.SKSJ between ? and ? "
        "order by s.SKSJ limit 1) as t from T_GLZX_YGWH g where g.GH >= '' limit -1) x "
        "where x.t is not null",
        true },
};

// The built-in candidates for an engine; on the TDS server each with the window's ends also
// cast to the column's type (FreeTDS sends them as datetime2, and the server then casts the
// column instead).
QList<std::pair<QString, QString>> builtInShapes(Backend backend)
{
    QList<std::pair<QString, QString>> list;
    // The tally's own two.
    list.append({ QStringLiteral("tally: grouped window"),
        AttendanceTally::signInQuery(1, AttendanceTally::Shape::Grouped)
            .replace(QStringLiteral("in (?)"), QStringLiteral("in (%1)")) });
    if (backend == Backend::SQLite) {
        list.append({ QStringLiteral("tally: first swipe per employee"),
            AttendanceTally::signInQuery(1, AttendanceTally::Shape::PerEmployee)
                .replace(QStringLiteral("in (?)"), QStringLiteral("in (%1)")) });
    }
    for (const Shape& shape : Shapes) {
        if (shape.sqliteOnly && backend != Backend::SQLite)
            continue;
        const QString text = QString::fromLatin1(shape.text);
        list.append({ QString::fromLatin1(shape.name), text });
        if (backend == Backend::Mssql && text.contains(QStringLiteral("between ? and ?"))) {
            list.append({ QString::fromLatin1(shape.name) + QStringLiteral(" (cast)"),
                QString(text).replace(QStringLiteral("between ? and ?"),
                    QStringLiteral("between cast(? as datetime) and cast(? as datetime)")) });
        }
    }
    return list;
}

// Candidates from a file: "name<TAB>statement" a line; other lines are left out.
QList<std::pair<QString, QString>> shapesOf(const QString& path)
{
    QList<std::pair<QString, QString>> list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return list;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            list.append({ line.left(tab), line.mid(tab + 1).trimmed() });
    }
    return list;
}

QString marks(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------------------------------------

bool waitForStatistics(QSqlDatabase db, QString* error);

struct EngineRun
{
    explicit EngineRun(Backend b)
        : backend(b)
    {
    }

    Backend backend;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Connection> connection;
    RowTable expected { QStringLiteral("ads_source") };
    RowTable leave { QStringLiteral("ads_result4") };
    int truthArrived = 0;
    QString error;

    bool build(const QString& swipeIndexes);
};

bool runAll(QSqlDatabase db, const QStringList& statements, QString* error)
{
    for (const QString& sql : statements) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            *error = sql.left(300) + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    return true;
}

bool EngineRun::build(const QString& swipeIndexes)
{
    QElapsedTimer timer;
    timer.start();
    db = std::make_unique<TestDatabase>(backend);
    if (!db->setUp(&error))
        return false;
    QSqlDatabase admin = db->admin();
    QStringList sql = fillStatements(backend);
    if (!swipeIndexes.isEmpty()) {
        // Another site's indexes on the swipes instead of the test schema's.
        QStringList changes;
        for (const char* name : { "IX_KQ_SJCJ_SKSJ", "IX_KQ_SJCJ_GH" }) {
            changes << (backend == Backend::SQLite || backend == Backend::PostgreSQL
                    ? QStringLiteral("drop index %1").arg(QLatin1String(name))
                    : QStringLiteral("drop index T_KQ_SJCJ.%1").arg(QLatin1String(name)));
        }
        int k = 0;
        for (const QString& columns : swipeIndexes.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            changes << QStringLiteral("create index IX_BENCH_%1 on T_KQ_SJCJ (%2)")
                           .arg(++k)
                           .arg(columns);
        sql = changes + sql;
    }
    if (!runAll(admin, sql, &error))
        return false;
    {
        QSqlQuery q(admin);
        q.setForwardOnly(true);
        const QString count = QStringLiteral(
            "select count(distinct y.RYGH) from T_KQ_YHRYDJ y join T_KQ_SJCJ s on s.GH = y.RYGH "
            "where y.HYBH = 1 and s.SBDZ in (11, 12, 13) and s.SKSJ between %1 and %2");
        const bool sqlite = backend == Backend::SQLite;
        const QString from = sqlite ? QStringLiteral("'2024-05-20 08:00:00'")
                                    : QStringLiteral("'2024-05-20T08:00:00'");
        const QString to = sqlite ? QStringLiteral("'2024-05-20 09:30:00'")
                                  : QStringLiteral("'2024-05-20T09:30:00'");
        if (!q.exec(count.arg(from, to)) || !q.next()) {
            error = q.lastError().text();
            return false;
        }
        truthArrived = q.value(0).toInt();
        if (!q.exec(QStringLiteral("select count(*) from T_KQ_SJCJ")) || !q.next()
            || q.value(0).toInt() != SwipeRows) {
            error = QStringLiteral("the swipe table does not hold %1 rows").arg(SwipeRows);
            return false;
        }
    }
    if (backend == Backend::Mssql && !waitForStatistics(admin, &error))
        return false;
    connection = std::make_unique<Connection>(QStringLiteral("bench-tally-%1").arg(int(backend)));
    if (!connection->open()) {
        error = connection->lastError();
        return false;
    }
    if (!OpenSql(*connection, expected, BoardQueries::expectedList(), { MeetingNumber })
        || !OpenSql(*connection, leave, BoardQueries::leaveSet(), { MeetingNumber })) {
        error = connection->lastError();
        return false;
    }
    if (expected.recordCount() != ExpectedCount) {
        error
            = QStringLiteral("%1 expected, not %2").arg(expected.recordCount()).arg(ExpectedCount);
        return false;
    }
    std::fprintf(stderr,
        "%s: database built in %.1f s, %d registered people swiped in the window\n",
        engineName(backend), timer.elapsed() / 1000.0, truthArrived);
    return true;
}

// The TDS server gathers a table's statistics in the background, about a minute after a load;
// a site's server has them. Waits (up to three minutes) until the server's estimate of the
// window's swipes (300,000 at all readers) shows them: without statistics it guesses 0.5 % of the
// rows, with those of a part of the load none at all.
bool waitForStatistics(QSqlDatabase db, QString* error)
{
    QElapsedTimer waited;
    waited.start();
    const QRegularExpression rows(QStringLiteral("rows=(\\d+)"));
    while (waited.elapsed() < 180000) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("set babelfish_showplan_all on"))) {
            *error = q.lastError().text();
            return false;
        }
        qlonglong estimate = -1;
        // Prepared: the plan comes back as the statement's rows.
        if (q.prepare(QStringLiteral("select GH from T_KQ_SJCJ where SKSJ between "
                                     "'2024-05-20T08:00:00' and '2024-05-20T09:30:00'"))
            && q.exec()) {
            while (q.next()) {
                const QRegularExpressionMatch m = rows.match(q.value(0).toString());
                if (estimate < 0 && m.hasMatch())
                    estimate = m.captured(1).toLongLong();
            }
        }
        q.exec(QStringLiteral("set babelfish_showplan_all off"));
        if (estimate > WindowRows / 2) {
            std::fprintf(
                stderr, "TDS server: statistics there after %.0f s\n", waited.elapsed() / 1000.0);
            return true;
        }
        QThread::sleep(5);
    }
    *error = QStringLiteral("the TDS server gathered no statistics within three minutes");
    return false;
}

// The bare read: the window's swipes at the meeting's readers, numbers only, every row read
// through the station's driver. Returns the number of rows, -1 on failure.
int bareRead(EngineRun& run)
{
    QSqlQuery q(run.connection->database());
    q.setForwardOnly(true);
    const QVariantList devices = AttendanceTally::deviceValues(MeetingDevices);
    if (!q.prepare(QStringLiteral("select GH from T_KQ_SJCJ where SBDZ in (%1) and SKSJ between ? "
                                  "and ?")
                       .arg(marks(int(devices.size())))))
        return -1;
    int i = 0;
    for (const QVariant& d : devices)
        q.bindValue(i++, d);
    q.bindValue(i++, run.connection->bindValue(WindowStart));
    q.bindValue(i++, run.connection->bindValue(WindowEnd));
    if (!q.exec())
        return -1;
    int rows = 0;
    while (q.next()) {
        const QVariant gh = q.value(0);
        if (gh.isNull())
            return -1;
        ++rows;
    }
    return q.lastError().isValid() ? -1 : rows;
}

double msOf(const std::function<bool()>& f)
{
    QElapsedTimer t;
    t.start();
    if (!f())
        return -1;
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Pairs
{
    double a = -1; // median of the measured operation, ms
    double b = -1; // median of the bare read, ms
    double ratio() const { return a / b; }
};

// Paired runs: in each pair the operation and the bare read one after the other, the order
// alternating, after one unmeasured run of each.
Pairs paired(EngineRun& run, int pairs, const std::function<bool()>& operation)
{
    auto bare = [&run] { return bareRead(run) == WindowRows; };
    Pairs p;
    if (!operation() || !bare())
        return p;
    std::vector<double> a, b;
    for (int i = 0; i < pairs; ++i) {
        double x, y;
        if (i % 2) {
            y = msOf(bare);
            x = msOf(operation);
        } else {
            x = msOf(operation);
            y = msOf(bare);
        }
        if (x < 0 || y < 0)
            return p;
        a.push_back(x);
        b.push_back(y);
    }
    p.a = median(a);
    p.b = median(b);
    return p;
}

// The whole tally once, and whether it found every registered person who swiped, each with
// the first time in the window.
bool checkTally(EngineRun& run, QString* error)
{
    const std::optional<TallyResult> r = tallyOnce(
        *run.connection, run.expected, run.leave, MeetingDevices, WindowStart, WindowEnd, error);
    if (!r)
        return false;
    if (r->arrived.recordCount() != run.truthArrived) {
        *error = QStringLiteral("arrived %1, truth %2")
                     .arg(r->arrived.recordCount())
                     .arg(run.truthArrived);
        return false;
    }
    const int time = r->arrived.fieldIndex(AttendanceTally::SignInTimeField);
    if (time < 0) {
        *error = QStringLiteral("the arrived set has no time");
        return false;
    }
    for (int row = 0; row < r->arrived.recordCount(); ++row) {
        const QVariant v = r->arrived.value(row, time);
        const QDateTime t = v.metaType().id() == QMetaType::QDateTime
            ? v.toDateTime()
            : DateTimeText::parseStored(v.toString());
        if (!t.isValid() || t < WindowStart || t > WindowEnd) {
            *error = QStringLiteral("row %1: time %2 outside the window")
                         .arg(row)
                         .arg(r->arrived.text(row, time));
            return false;
        }
    }
    return true;
}

// The values of a statement that asks for the readers and the window once or more times.
QVariantList valuesFor(const QString& statement)
{
    const QVariantList devices = AttendanceTally::deviceValues(MeetingDevices);
    QVariantList values;
    while (values.size() < statement.count(QLatin1Char('?')))
        values << devices << WindowStart << WindowEnd;
    return values;
}

void printPlan(EngineRun& run, const QString& statement, QVariantList values = {})
{
    QSqlDatabase db = run.connection->database();
    QStringList lines;
    if (values.isEmpty())
        values = valuesFor(statement);
    auto bindAll = [&](QSqlQuery& q) {
        int i = 0;
        for (const QVariant& v : values)
            q.bindValue(i++, run.connection->bindValue(v));
    };
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (run.backend == Backend::Mssql) {
        // Babelfish gives the plan of the next statement instead of its rows.
        q.exec(QStringLiteral("set babelfish_showplan_all on"));
        if (q.prepare(statement)) {
            bindAll(q);
            if (q.exec()) {
                while (q.next())
                    lines << q.value(0).toString();
            } else {
                lines << q.lastError().text();
            }
        }
        QSqlQuery off(db);
        off.setForwardOnly(true);
        off.exec(QStringLiteral("set babelfish_showplan_all off"));
    } else {
        const QString prefix = run.backend == Backend::SQLite
            ? QStringLiteral("explain query plan ")
            : QStringLiteral("explain analyze ");
        if (q.prepare(prefix + statement)) {
            bindAll(q);
            if (q.exec()) {
                const int column = run.backend == Backend::SQLite ? 3 : 0;
                while (q.next())
                    lines << q.value(column).toString();
            } else {
                lines << q.lastError().text();
            }
        }
    }
    std::fprintf(stderr, "  plan:\n");
    for (const QString& line : lines)
        std::fprintf(stderr, "    %s\n", qPrintable(line));
}

QString optionValue(const QStringList& args, const QString& name, const QString& fallback)
{
    for (const QString& a : args) {
        if (a.startsWith(name + QLatin1Char('=')))
            return a.mid(name.size() + 1);
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pairs = optionValue(args, QStringLiteral("--pairs"), QStringLiteral("7")).toInt();
    const bool shapes = args.contains(QStringLiteral("--shapes"));
    const bool plans = args.contains(QStringLiteral("--plans"));
    const bool stages = args.contains(QStringLiteral("--stages"));
    const QString swipeIndexes = optionValue(args, QStringLiteral("--swipe-indexes"), QString());
    const QStringList engines
        = optionValue(args, QStringLiteral("--engines"), QStringLiteral("sqlite,pg,mssql"))
              .split(QLatin1Char(','));

    const QVariantList devices = AttendanceTally::deviceValues(MeetingDevices);
    const QString shapeFile = optionValue(args, QStringLiteral("--shapes-from"), QString());
    bool ok = true;
    std::vector<std::pair<Backend, Pairs>> figures;
    for (const Backend backend : { Backend::SQLite, Backend::PostgreSQL, Backend::Mssql }) {
        const QByteArray tag = TestDatabase::backendTags().at(int(backend));
        if (!engines.contains(QString::fromLatin1(tag)))
            continue;
        if (!TestDatabase::serverGiven(backend)) {
            std::printf("%-12s no server given: not measured\n", engineName(backend));
            continue;
        }
        const QList<std::pair<QString, QString>> candidates
            = shapeFile.isEmpty() ? builtInShapes(backend) : shapesOf(shapeFile);
        EngineRun run(backend);
        if (!run.build(swipeIndexes)) {
            std::printf("%-12s building the database failed: %s\n", engineName(backend),
                qPrintable(run.error));
            ok = false;
            continue;
        }
        QString wrong;
        if (!checkTally(run, &wrong)) {
            std::printf("%-12s the tally is wrong: %s\n", engineName(backend), qPrintable(wrong));
            ok = false;
            continue;
        }
        if (plans) {
            std::fprintf(stderr, "%s, sign-in query:\n", engineName(backend));
            const AttendanceTally::Shape shape
                = AttendanceTally::shapeFor(run.connection->driverName());
            printPlan(run, AttendanceTally::signInQuery(int(devices.size()), shape));
        }
        if (shapes) {
            for (const auto& [name, statement] : candidates) {
                const QString text = statement.arg(marks(int(devices.size())));
                RowTable swipers;
                swipers.setDateTimesAsText(true); // as the tally reads them
                QVariantList values = valuesFor(text);
                if (name.endsWith(QStringLiteral("[text]"))) {
                    // The window's ends bound as ISO texts instead of date-times.
                    for (QVariant& v : values) {
                        if (v.metaType().id() == QMetaType::QDateTime)
                            v = v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
                    }
                }
                const Pairs p = paired(run, pairs, [&] {
                    return OpenSql(*run.connection, swipers, text, values)
                        && swipers.recordCount() > 0;
                });
                std::printf("%-12s shape %-40s %9.2f ms / %9.2f ms = %5.2f (%d rows)\n",
                    engineName(backend), qPrintable(name), p.a, p.b, p.ratio(),
                    swipers.isOpen() ? swipers.recordCount() : -1);
                std::fflush(stdout);
                if (plans)
                    printPlan(run, text, values);
            }
        }
        if (stages) {
            RowTable swipers;
            const Pairs query = paired(run, pairs, [&] {
                return AttendanceTally::loadSwipers(
                    *run.connection, swipers, devices, WindowStart, WindowEnd);
            });
            std::printf("%-12s step sign-in query read     %9.2f ms / %9.2f ms = %5.2f\n",
                engineName(backend), query.a, query.b, query.ratio());
            TallyResult result;
            result.swipers.assign(swipers);
            std::vector<double> times;
            for (int i = 0; i < pairs; ++i)
                times.push_back(msOf([&] {
                    AttendanceTally::compute(run.expected, run.leave, result);
                    return true;
                }));
            std::printf(
                "%-12s step computation            %9.2f ms\n", engineName(backend), median(times));
            std::fflush(stdout);
        }
        QString failed;
        const Pairs p = paired(run, pairs, [&] {
            return tallyOnce(*run.connection, run.expected, run.leave, MeetingDevices, WindowStart,
                WindowEnd, &failed)
                .has_value();
        });
        if (p.a < 0 || p.b < 0) {
            std::printf("%-12s a run failed: %s\n", engineName(backend), qPrintable(failed));
            ok = false;
            continue;
        }
        figures.emplace_back(backend, p);
        std::fflush(stdout);
    }
    std::printf("\nwhole tally / bare read of the %d window swipes (of %d), medians of %d paired "
                "runs:\n",
        WindowRows, SwipeRows, pairs);
    for (const auto& [backend, p] : figures) {
        const bool pass = p.ratio() <= Limit;
        ok = ok && pass;
        std::printf("%-12s %9.2f ms / %9.2f ms = %5.2f (limit %.1f): %s\n", engineName(backend),
            p.a, p.b, p.ratio(), Limit, pass ? "PASS" : "FAIL");
    }
    return ok ? 0 : 2;
}
