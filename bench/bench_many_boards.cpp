// The server's load of many boards on one attendance database: N board sessions without a window
// (the real BoardSession with its TallySchedule, each with its own worker and connection, up to
// ten in one process of this program) on a throwaway PostgreSQL and on the TDS server, a writer
// storing 20 swipes a second at the meeting's readers, and the server's CPU (utime + stime of its
// processes, from /proc) as a share of one core. Beside it, on the same database, the server CPU of
// one full and of one incremental tally, and PostgreSQL's plan of each.
//
// Run it with bench/run-many-boards (starts both servers as scripts/test does, with
// max_connections raised, and removes them again); build first (cmake --build build-ninja, or
// STATION_BENCH_BUILD=build for another build folder). Options, all optional:
//   --engines=pg,mssql        the servers to measure (default both)
//   --swipes=N                swipes in T_KQ_SJCJ (default 1000000; 30000000 for the large set)
//   --boards=1,10,100         the numbers of boards, one measured run each (0: the writer alone)
//   --indexes=without,with    the swipe table's indexes, in this order: "without" the primary
//                             key only, "with" also IX_KQ_SJCJ_SBDZ_SKSJ (README), "schema" the
//                             test schema's IX_KQ_SJCJ_SKSJ and IX_KQ_SJCJ_GH
//   --pace=P                  the boards' clock runs P times as fast (default 5): a refresh every
//                             10/P s, the five-minute full read every 300/P s, the writer's
//                             20 swipes per board-second; figures are given per board-second
//   --seconds=S               board-seconds measured per run (default 320: each board's
//                             periodic full read falls inside)
//   --cost-runs=F,I           full and incremental tallies of the cost measurement (5,20)
//
// The data: 25,000 employees, meeting 1 with 3,000 expected (1 in 50 away), its readers 11, 12
// and 13 and its window 07:00 to 23:30 on 2024-05-20; 200,000 swipes at its readers inside the
// window (07:00 to 08:10, 22,000 people, 2,400 of the expected among them), 100,000 at other
// readers then, the rest on the 60 days before. The boards' clock starts at 08:10 on that day.
// PostgreSQL's rows are made by the server itself (generate_series); the TDS server's too,
// through its PostgreSQL port (Babelfish keeps the T-SQL database kq as the schema kq_dbo), which
// loads a million rows in about 2.5 s where T-SQL inserts take minutes.
#include "bench/TallyOnce.h"
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/RowTable.h"
#include "data/StationError.h"
#include "logic/db/BoardDatabase.h"
#include "logic/db/BoardQueries.h"
#include "logic/session/BoardSession.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/AttendanceTally.h"
#include "logic/tally/SwiperMerge.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Backend = TestDatabase::Backend;

constexpr int MeetingNumber = 1;
constexpr int Employees = 25000;
constexpr int Expected = 3000;
constexpr int WindowSwipes = 200000;
constexpr int OtherWindowSwipes = 100000;
constexpr int SwipesPerSecond = 20;
constexpr int RefreshSeconds = 10;
const QString Devices = QStringLiteral("11,12,13");
const QDate Day(2024, 5, 20);
const QDateTime WindowStart(Day, QTime(7, 0));
const QDateTime WindowEnd(Day, QTime(23, 30));
const QDateTime ClockStart(Day, QTime(8, 10));

struct Options
{
    QStringList engines { QStringLiteral("pg"), QStringLiteral("mssql") };
    qint64 swipes = 1000000;
    QList<int> boards { 1, 10, 100 };
    QStringList indexes { QStringLiteral("without"), QStringLiteral("with") };
    double pace = 5;
    int seconds = 320;
    int fullRuns = 5;
    int sinceRuns = 20;
};

// The boards' clock: ClockStart when an engine's runs begin, then pace times as fast as real
// time. Read from the writer's thread and the user-interface thread, and in the processes of the
// boards, which are given its origin.
class BoardClock
{
public:
    void start(double pace, qint64 origin = QDateTime::currentMSecsSinceEpoch())
    {
        m_pace = pace;
        m_origin = origin;
    }
    QDateTime now() const
    {
        return ClockStart.addMSecs(
            qint64(double(QDateTime::currentMSecsSinceEpoch() - m_origin) * m_pace));
    }
    qint64 origin() const { return m_origin; }

private:
    qint64 m_origin = 0;
    double m_pace = 1;
};

BoardClock boardClock;

// ---------------------------------------------------------------------------------------------
// The server's CPU from /proc: its postmaster and every process the postmaster started, live ones
// by their scheduler time (nanoseconds), ended ones by what the postmaster collected of them
// (cutime + cstime, clock ticks).

qint64 pidOfServer(const QString& dataDir)
{
    QFile f(dataDir + QStringLiteral("/postmaster.pid"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readLine().trimmed().toLongLong();
}

// The fields of /proc/PID/stat after the command's closing parenthesis (field 3 onwards).
QList<QByteArray> statFields(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = f.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : line.mid(close + 2).split(' ');
}

double scheduledSeconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/schedstat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(0).toDouble() / 1e9;
}

double serverCpuSeconds(qint64 postmaster)
{
    static const double tick = double(sysconf(_SC_CLK_TCK));
    const QList<QByteArray> own = statFields(postmaster);
    if (own.size() < 15)
        return -1;
    // Fields 16 and 17 (cutime, cstime) are at 13 and 14 counted from field 3.
    double seconds
        = scheduledSeconds(postmaster) + (own[13].toDouble() + own[14].toDouble()) / tick;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid == postmaster)
            continue;
        const QList<QByteArray> f = statFields(pid);
        if (f.size() > 1 && f[1].toLongLong() == postmaster)
            seconds += scheduledSeconds(pid);
    }
    return seconds;
}

// ---------------------------------------------------------------------------------------------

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

qint64 scalar(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// The rows, in PostgreSQL's dialect; prefix names the schema of the tables (the TDS server's
// database as its PostgreSQL side sees it).
QStringList fillStatements(const QString& p, qint64 swipes)
{
    const QString number = QStringLiteral("'2' || lpad((%1)::text, 6, '0')");
    QStringList sql;
    sql << QStringLiteral("insert into %1t_kq_hydj (hybh, hymc, rq, kssj, jssj, fsj, hydd, sbdz, "
                          "hysbh) values (%2, '全体职工大会', '2024-05-20 00:00:00', '08:30', "
                          "'23:30', '01:30', '大礼堂', '11, 12, 13', 1)")
               .arg(p)
               .arg(MeetingNumber)
        << QStringLiteral("insert into %1t_kq_hyssb (hysbh, sbdz, sbmc) select 1, d, '入口' || d "
                          "from generate_series(11, 13) d")
               .arg(p)
        << QStringLiteral("insert into %1t_glzx_ygwh (gh, xm, bmmc, xb, zw) select %2, '职工' || "
                          "lpad(g::text, 5, '0'), '部门' || lpad((g % 40)::text, 2, '0'), '男', "
                          "'职员' from generate_series(0, %3) g")
               .arg(p, number.arg(QStringLiteral("g")))
               .arg(Employees - 1)
        << QStringLiteral("insert into %1t_kq_yhrydj (hybh, rygh, sfgc) select %2, %3, case when "
                          "g % 50 = 1 then 1 else 0 end from generate_series(0::bigint, %4) g")
               .arg(p)
               .arg(MeetingNumber)
               .arg(number.arg(QStringLiteral("g")))
               .arg(Expected - 1);
    // The 60 days before, in time order, in parts of 5,000,000.
    const qint64 earlier = swipes - WindowSwipes - OtherWindowSwipes;
    for (qint64 from = 0; from < earlier; from += 5000000) {
        sql << QStringLiteral("insert into %1t_kq_sjcj (gh, sksj, sbdz, sxbzt, sfhmd, sjlx) select "
                              "%2, timestamp '2024-03-21 00:00:00' + (g * 5184000 / %3) * "
                              "interval '1 second', case when g % 2 = 0 then 11 + g % 3 else 21 + "
                              "g % 3 end, 0, 0, 0 from generate_series(%4::bigint, %5) g")
                   .arg(p, number.arg(QStringLiteral("g * 7919 % 25000")))
                   .arg(earlier)
                   .arg(from)
                   .arg(std::min(from + 5000000, earlier) - 1);
    }
    // At the meeting's readers in the window: 22,000 people, the expected 2,400 to 2,999 not.
    sql << QStringLiteral(
        "insert into %1t_kq_sjcj (gh, sksj, sbdz, sxbzt, sfhmd, sjlx) select %2, "
        "timestamp '2024-05-20 07:00:00' + (g * 4200 / %3) * interval '1 second', "
        "11 + g % 3, 0, 0, 0 from generate_series(0::bigint, %4) g")
               .arg(p,
                   number.arg(QStringLiteral("case when g * 7919 % 22000 < 2400 then g * 7919 % "
                                             "22000 else g * 7919 % 22000 + 600 end")))
               .arg(WindowSwipes)
               .arg(WindowSwipes - 1)
        << QStringLiteral(
               "insert into %1t_kq_sjcj (gh, sksj, sbdz, sxbzt, sfhmd, sjlx) select %2, "
               "timestamp '2024-05-20 07:00:00' + (g * 4200 / %3) * interval '1 second', "
               "21 + g % 3, 0, 0, 0 from generate_series(0::bigint, %4) g")
               .arg(p, number.arg(QStringLiteral("g * 104729 % 25000")))
               .arg(OtherWindowSwipes)
               .arg(OtherWindowSwipes - 1);
    return sql;
}

// The swipe table's secondary indexes of an index set; every index the sets name.
QStringList indexesOf(const QString& set)
{
    if (set == QStringLiteral("with"))
        return { QStringLiteral("IX_KQ_SJCJ_SBDZ_SKSJ on T_KQ_SJCJ (SBDZ, SKSJ) include (GH)") };
    if (set == QStringLiteral("schema"))
        return { QStringLiteral("IX_KQ_SJCJ_SKSJ on T_KQ_SJCJ (SKSJ)"),
            QStringLiteral("IX_KQ_SJCJ_GH on T_KQ_SJCJ (GH, SKSJ, SBDZ)") };
    return {};
}

const QStringList AllIndexes = { QStringLiteral("IX_KQ_SJCJ_SBDZ_SKSJ"),
    QStringLiteral("IX_KQ_SJCJ_SKSJ"), QStringLiteral("IX_KQ_SJCJ_GH") };

// ---------------------------------------------------------------------------------------------
// The writer: 20 swipes per board-second at the meeting's readers, stamped with the boards'
// clock, one insert a (real) second, on a connection of its own through the station's data link.

class SwipeWriter
{
public:
    ~SwipeWriter() { stop(); }

    void start()
    {
        m_thread = std::thread([this] { loop(); });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void setActive(bool active) { m_active = active; }
    qint64 inserts() const { return m_inserts; }
    qint64 rows() const { return m_rows; }
    qint64 failures() const { return m_failures; }
    QString lastError() const { return m_error; }

private:
    void loop()
    {
        Connection connection(QStringLiteral("bench-writer"));
        QRandomGenerator random(20240520);
        QDateTime last = boardClock.now();
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            const QDateTime now = boardClock.now();
            if (!m_active) {
                last = now;
                continue;
            }
            const qint64 span = last.msecsTo(now);
            const int count = int(span * SwipesPerSecond / 1000);
            if (count <= 0)
                continue;
            QStringList values;
            for (int i = 0; i < count; ++i) {
                const QDateTime when = last.addMSecs(span * i / count);
                const quint32 who = random.bounded(Employees + Employees / 16);
                const QString gh = who < quint32(Employees)
                    ? QStringLiteral("2%1").arg(who, 6, 10, QLatin1Char('0'))
                    : QStringLiteral("K%1").arg(who);
                values << QStringLiteral("('%1', '%2', %3, 0, 0, 0)")
                              .arg(gh, when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))
                              .arg(11 + int(random.bounded(3)));
            }
            last = now;
            if (!connection.open()) {
                ++m_failures;
                m_error = connection.lastError();
                continue;
            }
            // T-SQL takes at most 1,000 rows in one values list.
            for (qsizetype from = 0; from < values.size(); from += 500) {
                QSqlQuery q(connection.database());
                q.setForwardOnly(true);
                if (q.exec(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ, SXBZT, SFHMD, "
                                          "SJLX) values ")
                        + values.mid(from, 500).join(QStringLiteral(", ")))) {
                    ++m_inserts;
                    m_rows += std::min<qsizetype>(500, values.size() - from);
                } else {
                    ++m_failures;
                    m_error = q.lastError().text();
                }
            }
        }
    }

    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_active { false };
    std::atomic<qint64> m_inserts { 0 };
    std::atomic<qint64> m_rows { 0 };
    std::atomic<qint64> m_failures { 0 };
    QString m_error;
};

// ---------------------------------------------------------------------------------------------

const char* engineName(Backend b)
{
    return b == Backend::PostgreSQL ? "PostgreSQL" : "TDS server";
}

struct FleetFigures
{
    QString engine;
    QString indexes;
    int boards = 0;
    double realSeconds = 0;
    double boardSeconds = 0;
    double cpuSeconds = 0;
    int full = 0;
    int since = 0;
    int failed = 0;
    int boardsWithFull = 0;
    QString note;
};

struct CostFigures
{
    QString engine;
    QString indexes;
    double fullCpuMs = -1;
    double fullWallMs = -1;
    double sinceCpuMs = -1;
    double sinceWallMs = -1;
    int fullRows = 0;
    int sinceRows = 0;
    // The incremental read alone, server CPU per run and rows: now (the numbers that swiped,
    // from LookBackSeconds before the latest swipe seen) and before (the swipers joined to the
    // employees, from 120 s before the latest first swipe counted).
    double sinceNowMs = -1;
    double sinceBeforeMs = -1;
    int sinceNowRows = 0;
    int sinceBeforeRows = 0;
    QString sinceNowFrom;
    QString sinceBeforeFrom;
    // The least a statement costs the server (select 1) and the manual sign-ins' read that
    // every refresh makes as well.
    double floorMs = -1;
    double manualMs = -1;
    QString note;
};

class EngineBench
{
public:
    EngineBench(Backend backend, const Options& options)
        : m_backend(backend)
        , m_options(options)
    {
    }

    bool build(QString* error);
    bool applyIndexes(const QString& set, QString* error);
    FleetFigures fleet(int boards, const QString& set);
    CostFigures cost(const QString& set);
    // The server CPU of one run of a statement (and the rows it gave).
    double statementCost(
        const QString& statement, const QVariantList& values, int runs, int* rows = nullptr);
    void printPlans();

private:
    QSqlDatabase loader() const;
    QSqlDatabase ddl() const;
    double cpu() const { return serverCpuSeconds(m_postmaster); }
    bool loadSets(Connection& c, QString* error);

    Backend m_backend;
    Options m_options;
    std::unique_ptr<TestDatabase> m_db;
    QString m_prefix;
    qint64 m_postmaster = 0;
    std::unique_ptr<SwipeWriter> m_writer;
    std::unique_ptr<Connection> m_cost;
    RowTable m_expected { QStringLiteral("ads_source") };
    RowTable m_leave { QStringLiteral("ads_result4") };
    QDateTime m_since;
};

QSqlDatabase EngineBench::loader() const
{
    if (m_backend == Backend::PostgreSQL)
        return m_db->admin();
    return QSqlDatabase::database(QStringLiteral("bench-tds-loader"));
}

// Where the indexes are made: on the TDS server T-SQL without the fixture's statement timeout of
// 6 s (an index on 30,000,000 swipes takes longer).
QSqlDatabase EngineBench::ddl() const
{
    if (m_backend == Backend::PostgreSQL)
        return m_db->admin();
    return QSqlDatabase::database(QStringLiteral("bench-tds-ddl"));
}

bool EngineBench::build(QString* error)
{
    QElapsedTimer timer;
    timer.start();
    const char* dirVariable
        = m_backend == Backend::PostgreSQL ? "STATION_PG_DIR" : "STATION_TDS_DIR";
    m_postmaster = pidOfServer(qEnvironmentVariable(dirVariable) + QStringLiteral("/data"));
    if (m_postmaster <= 0 || serverCpuSeconds(m_postmaster) < 0) {
        *error = QStringLiteral("no server process found through $%1").arg(dirVariable);
        return false;
    }
    m_db = std::make_unique<TestDatabase>(m_backend);
    if (!m_db->setUp(error))
        return false;
    if (m_backend == Backend::Mssql) {
        QSqlDatabase pg = QSqlDatabase::addDatabase(
            QStringLiteral("QODBC"), QStringLiteral("bench-tds-loader"));
        pg.setDatabaseName(qEnvironmentVariable("STATION_BENCH_TDS_PG"));
        if (!pg.open()) {
            *error = QStringLiteral("the TDS server's PostgreSQL port ($STATION_BENCH_TDS_PG): ")
                + pg.lastError().text();
            return false;
        }
        m_prefix = m_db->catalog().toLower() + QStringLiteral("_dbo.");
        QSqlDatabase tds
            = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench-tds-ddl"));
        tds.setDatabaseName(qEnvironmentVariable("STATION_BENCH_TDS_ODBC")
            + QStringLiteral("Database=%1;").arg(m_db->catalog()));
        if (!tds.open()) {
            *error = QStringLiteral("the TDS server ($STATION_BENCH_TDS_ODBC): ")
                + tds.lastError().text();
            return false;
        }
    }
    // The swipe table starts with its primary key only; the rows go in faster without indexes.
    for (const QString& name : AllIndexes) {
        const QString drop = m_backend == Backend::Mssql
            ? QStringLiteral("if exists (select 1 from sys.indexes where name = '%1') drop index "
                             "%1 on T_KQ_SJCJ")
                  .arg(name)
            : QStringLiteral("drop index if exists %1").arg(name);
        if (!runAll(m_db->admin(), { drop }, error))
            return false;
    }
    QStringList sql = fillStatements(m_prefix, m_options.swipes);
    sql << QStringLiteral("vacuum analyze %1t_kq_sjcj").arg(m_prefix)
        << QStringLiteral("analyze %1t_glzx_ygwh").arg(m_prefix)
        << QStringLiteral("analyze %1t_kq_yhrydj").arg(m_prefix);
    if (!runAll(loader(), sql, error))
        return false;
    const qint64 rows = scalar(m_db->admin(), QStringLiteral("select count(*) from T_KQ_SJCJ"));
    if (rows != m_options.swipes) {
        *error = QStringLiteral("T_KQ_SJCJ holds %1 rows, not %2").arg(rows).arg(m_options.swipes);
        return false;
    }
    m_cost = std::make_unique<Connection>(QStringLiteral("bench-cost"));
    if (!m_cost->open() || !loadSets(*m_cost, error)) {
        if (error->isEmpty())
            *error = m_cost->lastError();
        return false;
    }
    std::printf("%s: %lld swipes loaded in %.1f s\n", engineName(m_backend), rows,
        double(timer.elapsed()) / 1000.0);
    std::fflush(stdout);
    boardClock.start(m_options.pace);
    m_writer = std::make_unique<SwipeWriter>();
    m_writer->start();
    return true;
}

bool EngineBench::loadSets(Connection& c, QString* error)
{
    if (!OpenSql(c, m_expected, BoardQueries::expectedList(), { MeetingNumber })
        || !OpenSql(c, m_leave, BoardQueries::leaveSet(), { MeetingNumber })) {
        *error = c.lastError();
        return false;
    }
    const int name = m_expected.fieldIndex(QStringLiteral("Name"));
    if (m_expected.recordCount() != Expected || name < 0
        || m_expected.text(0, name) != QStringLiteral("职工00000")) {
        *error = QStringLiteral("the expected list reads %1 rows, the first named \"%2\"")
                     .arg(m_expected.recordCount())
                     .arg(name < 0 || m_expected.isEmpty() ? QString() : m_expected.text(0, name));
        return false;
    }
    return true;
}

bool EngineBench::applyIndexes(const QString& set, QString* error)
{
    QStringList sql;
    for (const QString& name : AllIndexes) {
        sql << (m_backend == Backend::Mssql
                ? QStringLiteral("if exists (select 1 from sys.indexes where name = '%1') drop "
                                 "index %1 on T_KQ_SJCJ")
                      .arg(name)
                : QStringLiteral("drop index if exists %1").arg(name));
    }
    for (const QString& index : indexesOf(set))
        sql << QStringLiteral("create index ") + index;
    QElapsedTimer timer;
    timer.start();
    m_writer->setActive(false);
    const bool ok = runAll(ddl(), sql, error)
        && runAll(loader(), { QStringLiteral("vacuum analyze %1t_kq_sjcj").arg(m_prefix) }, error);
    std::printf("%s: indexes \"%s\" in place in %.1f s\n", engineName(m_backend), qPrintable(set),
        double(timer.elapsed()) / 1000.0);
    std::fflush(stdout);
    return ok;
}

// Runs the event loop until done() says so (asked once each round: it may take what it waits
// for) or the time is up.
bool waitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() >= milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QList<int> numbersOf(const QString& text)
{
    QList<int> out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.toInt();
    return out;
}

QString optionValue(const QStringList& args, const QString& name, const QString& fallback)
{
    for (const QString& a : args) {
        if (a.startsWith(name + QLatin1Char('=')))
            return a.mid(name.size() + 1);
    }
    return fallback;
}

// Boards of one process: the sessions, the tallies each has settled since the last reset, and
// their start, spread over one refresh interval as boards started by hand would come up (this
// group's boards take every step-th of the total's places, from first on).
class BoardGroup
{
public:
    struct Counts
    {
        int full = 0;
        int since = 0;
        int failed = 0;
        int boardsWithFull = 0;
    };

    void start(int count, int first, int step, int total, double pace)
    {
        m_boards.resize(size_t(count));
        for (Board& b : m_boards) {
            b.session = std::make_unique<BoardSession>();
            b.session->tallySchedule().setClock([] { return boardClock.now(); });
            b.session->refreshTimer()->setInterval(int(1000 / pace));
            BoardSession* s = b.session.get();
            QObject::connect(s, &BoardSession::tallySettled, s, [s, &b] {
                if (s->stale())
                    ++b.counts.failed;
                else if (s->tallySchedule().lastRead() == TallySchedule::Read::Full)
                    ++b.counts.full;
                else
                    ++b.counts.since;
            });
            s->start();
        }
        const int spread = int(RefreshSeconds * 1000 / pace);
        for (int i = 0; i < count; ++i) {
            BoardSession* s = m_boards[size_t(i)].session.get();
            const int place = first + i * step;
            QTimer::singleShot(spread * place / total, s, [s] {
                // Selected once its catalogue is read (it is read again every 10 s until then).
                auto select = std::make_shared<std::function<void()>>();
                *select = [s, select] {
                    if (!s->catalogueLoaded()) {
                        QTimer::singleShot(100, s, *select);
                        return;
                    }
                    try {
                        s->select(QString::number(MeetingNumber) + QLatin1Char(';'));
                    } catch (const StationError& e) {
                        std::fprintf(stderr, "selection refused: %s\n", qPrintable(e.message()));
                    }
                };
                (*select)();
            });
        }
    }
    bool allTallied() const
    {
        for (const Board& b : m_boards) {
            if (!b.session->tallySchedule().tallied())
                return false;
        }
        return true;
    }
    void reset()
    {
        for (Board& b : m_boards)
            b.counts = Counts();
    }
    Counts counts() const
    {
        Counts c;
        for (const Board& b : m_boards) {
            c.full += b.counts.full;
            c.since += b.counts.since;
            c.failed += b.counts.failed;
            c.boardsWithFull += b.counts.full > 0 ? 1 : 0;
        }
        return c;
    }
    void clear()
    {
        m_boards.clear();
        BoardDatabase::waitForStuckWorkers(20000);
    }

private:
    struct Board
    {
        std::unique_ptr<BoardSession> session;
        Counts counts;
    };
    std::vector<Board> m_boards;
};

// The boards run in processes of their own, at most this many in one: the sessions' answers are
// taken on the process's one user-interface thread (a board's own computer has one per board).
constexpr int BoardsPerProcess = 10;

// One process of boards (this program with --child): it says "ready" once each of its boards
// has tallied, zeroes its counts at "reset", and at "report" prints them and ends.
int childMain(const QStringList& args)
{
    const QList<int> part = numbersOf(optionValue(args, QStringLiteral("--child"), QString()));
    const double pace = optionValue(args, QStringLiteral("--pace"), QStringLiteral("5")).toDouble();
    boardClock.start(
        pace, optionValue(args, QStringLiteral("--clock-origin"), QString()).toLongLong());
    if (part.size() != 4 || pace <= 0)
        return 2;
    BoardGroup group;
    group.start(part[0], part[1], part[2], part[3], pace);
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &ready, [&] {
        if (group.allTallied()) {
            ready.stop();
            std::printf("ready\n");
            std::fflush(stdout);
        }
    });
    ready.start(100);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin) || QByteArray(line).startsWith("report")) {
            const BoardGroup::Counts c = group.counts();
            std::printf("counts %d %d %d %d\n", c.full, c.since, c.failed, c.boardsWithFull);
            std::fflush(stdout);
            input.setEnabled(false);
            group.clear();
            QCoreApplication::quit();
        } else if (QByteArray(line).startsWith("reset")) {
            group.reset();
        }
    });
    return QCoreApplication::exec();
}

FleetFigures EngineBench::fleet(int boards, const QString& set)
{
    FleetFigures f;
    f.engine = QString::fromLatin1(engineName(m_backend));
    f.indexes = set;
    f.boards = boards;
    const double pace = m_options.pace;
    const int processes = (boards + BoardsPerProcess - 1) / BoardsPerProcess;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int k = 0; k < processes; ++k) {
        const int count = boards / processes + (k < boards % processes ? 1 : 0);
        auto child = std::make_unique<QProcess>();
        child->setWorkingDirectory(QDir::currentPath());
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--child=%1,%2,%3,%4").arg(count).arg(k).arg(processes).arg(boards),
                QStringLiteral("--pace=%1").arg(pace),
                QStringLiteral("--clock-origin=%1").arg(boardClock.origin()) });
        children.push_back(std::move(child));
    }
    m_writer->setActive(true);
    auto allSaid = [&](const QByteArray& word, QList<QByteArray>* lines) {
        for (auto& c : children) {
            if (c->state() == QProcess::NotRunning)
                return true;
        }
        for (auto& c : children) {
            if (!c->canReadLine())
                return false;
        }
        for (auto& c : children) {
            const QByteArray line = c->readLine().trimmed();
            if (!line.startsWith(word))
                f.note += QStringLiteral(" a board process said \"%1\"").arg(QLatin1String(line));
            if (lines)
                *lines << line;
        }
        return true;
    };
    if (!waitFor([&] { return allSaid("ready", nullptr); }, 300000))
        f.note += QStringLiteral(" not every board tallied within 300 s");
    for (auto& c : children)
        c->write("reset\n");
    const double cpu0 = cpu();
    QElapsedTimer real;
    real.start();
    const int boardSeconds = boards > 0 ? m_options.seconds : 60;
    waitFor([] { return false; }, int(boardSeconds * 1000 / pace));
    const double cpu1 = cpu();
    f.realSeconds = double(real.elapsed()) / 1000.0;
    f.boardSeconds = f.realSeconds * pace;
    f.cpuSeconds = cpu1 - cpu0;
    for (auto& c : children)
        c->write("report\n");
    QList<QByteArray> reports;
    if (!waitFor([&] { return allSaid("counts", &reports); }, 60000))
        f.note += QStringLiteral(" a board process did not report");
    for (const QByteArray& line : reports) {
        const QList<QByteArray> n = line.split(' ');
        if (n.size() == 5) {
            f.full += n[1].toInt();
            f.since += n[2].toInt();
            f.failed += n[3].toInt();
            f.boardsWithFull += n[4].toInt();
        }
    }
    for (auto& c : children) {
        if (!c->waitForFinished(30000))
            c->kill();
    }
    if (m_writer->failures() > 0)
        f.note += QStringLiteral(" writer failed %1 times: %2")
                      .arg(m_writer->failures())
                      .arg(m_writer->lastError());
    return f;
}

CostFigures EngineBench::cost(const QString& set)
{
    CostFigures f;
    f.engine = QString::fromLatin1(engineName(m_backend));
    f.indexes = set;
    // Nothing else runs: the writer rests (what it stored stays, as on a site between swipes).
    m_writer->setActive(false);
    QThread::msleep(1500);
    QString error;
    std::optional<TallyResult> base;
    auto full = [&] {
        base = tallyOnce(*m_cost, m_expected, m_leave, Devices, WindowStart, WindowEnd, &error);
        return base.has_value();
    };
    if (!full()) {
        f.note = error;
        return f;
    }
    f.fullRows = base->swipers.recordCount();
    double cpu0 = cpu();
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < m_options.fullRuns && full(); ++i) { }
    f.fullWallMs = double(wall.elapsed()) / m_options.fullRuns;
    f.fullCpuMs = (cpu() - cpu0) * 1000 / m_options.fullRuns;
    const RowTable counted = base->swipers;
    m_since = AttendanceTally::refreshStart(SwiperMerge::latest(counted), WindowStart);
    RowTable fresh;
    auto since = [&] {
        try {
            AttendanceTally::runSince(*m_cost, m_expected, m_leave, Devices, WindowStart, WindowEnd,
                counted, m_since, &fresh);
            return true;
        } catch (const JobFailed& e) {
            error = e.failure.text;
        } catch (const StationError& e) {
            error = e.message();
        }
        return false;
    };
    if (!since()) {
        f.note = error;
        return f;
    }
    f.sinceRows = fresh.recordCount();
    cpu0 = cpu();
    wall.restart();
    for (int i = 0; i < m_options.sinceRuns && since(); ++i) { }
    f.sinceWallMs = double(wall.elapsed()) / m_options.sinceRuns;
    f.sinceCpuMs = (cpu() - cpu0) * 1000 / m_options.sinceRuns;
    {
        QVariantList devices = AttendanceTally::deviceValues(Devices);
        const QString now = AttendanceTally::recentSwipesQuery(int(devices.size()));
        const QString earlier = AttendanceTally::signInQuery(int(devices.size()));
        // The latest first swipe counted, where the read started from before.
        StoredTime latestFirst;
        const int first = counted.fieldIndex(AttendanceTally::SignInTimeField);
        for (int r = 0; first >= 0 && r < counted.recordCount(); ++r) {
            const StoredTime t = ArrivalTimes::fromValue(counted.value(r, first));
            if (t.isValid() && (!latestFirst.isValid() || t > latestFirst))
                latestFirst = t;
        }
        const QDateTime before = latestFirst.toDateTime().addSecs(-120);
        for (const auto& [statement, from, ms, rows, text] :
            { std::tuple { now, m_since, &f.sinceNowMs, &f.sinceNowRows, &f.sinceNowFrom },
                std::tuple {
                    earlier, before, &f.sinceBeforeMs, &f.sinceBeforeRows, &f.sinceBeforeFrom } }) {
            QVariantList values = devices;
            values << from << Connection::upTo(WindowEnd);
            *ms = statementCost(statement, values, m_options.sinceRuns, rows);
            *text = from.time().toString(QStringLiteral("HH:mm:ss"));
        }
    }
    f.floorMs = statementCost(QStringLiteral("select 1 as one"), {}, m_options.sinceRuns);
    f.manualMs = statementCost(BoardQueries::manualSignInsBetween(),
        { WindowStart, Connection::upTo(WindowEnd) }, m_options.sinceRuns);
    if (!error.isEmpty())
        f.note = error;
    return f;
}

double EngineBench::statementCost(
    const QString& statement, const QVariantList& values, int runs, int* rows)
{
    RowTable table;
    if (!OpenSql(*m_cost, table, statement, values))
        return -1;
    if (rows)
        *rows = table.recordCount();
    const double cpu0 = cpu();
    for (int i = 0; i < runs; ++i) {
        if (!OpenSql(*m_cost, table, statement, values))
            return -1;
    }
    return (cpu() - cpu0) * 1000 / runs;
}

// The plan of the tally's statement from the window's start (a full read) and from the last
// cost measurement's refresh start (an incremental read). PostgreSQL runs it (explain analyze);
// the TDS server gives its estimated plan (babelfish_showplan_all).
void EngineBench::printPlans()
{
    QVariantList devices = AttendanceTally::deviceValues(Devices);
    const bool pg = m_backend == Backend::PostgreSQL;
    for (const auto& [what, from, statement] :
        { std::tuple {
              "full read", WindowStart, AttendanceTally::signInQuery(int(devices.size())) },
            std::tuple { "incremental read", m_since,
                AttendanceTally::recentSwipesQuery(int(devices.size())) } }) {
        std::printf("\n%s, %s from %s:\n", engineName(m_backend), what,
            qPrintable(from.toString(Qt::ISODate)));
        // Through the connection, as the board binds its values (the date-times in the column's
        // type on the TDS server).
        QVariantList values = devices;
        values << from << Connection::upTo(WindowEnd);
        RowTable plan(QStringLiteral("plan"));
        bool ok = false;
        if (pg) {
            ok = OpenSql(
                *m_cost, plan, QStringLiteral("explain (analyze, buffers) ") + statement, values);
        } else {
            ok = ExecuteSql(*m_cost, QStringLiteral("set babelfish_showplan_all on"))
                && OpenSql(*m_cost, plan, statement, values);
            ExecuteSql(*m_cost, QStringLiteral("set babelfish_showplan_all off"));
        }
        if (!ok)
            std::printf("    %s\n", qPrintable(m_cost->lastError()));
        for (int r = 0; ok && r < plan.recordCount(); ++r)
            std::printf("    %s\n", qPrintable(plan.text(r, 0)));
    }
    std::fflush(stdout);
}

void printFleet(const FleetFigures& f)
{
    const int tallies = f.full + f.since + f.failed;
    const double perBoard = f.boards > 0 ? double(tallies) / f.boards : 0;
    std::printf(
        "%-10s %-7s %5d %7.0f %6.0f | %6.1f %5.1f %4d %3d/%-3d | %8.2f %7.1f%% %7.1f%% %8.2f %s\n",
        qPrintable(f.engine), qPrintable(f.indexes), f.boards, f.realSeconds, f.boardSeconds,
        perBoard, f.boards > 0 ? double(f.full) / f.boards : 0.0, f.failed, f.boardsWithFull,
        f.boards, f.cpuSeconds, 100 * f.cpuSeconds / f.realSeconds,
        100 * f.cpuSeconds / f.boardSeconds, tallies > 0 ? 1000 * f.cpuSeconds / tallies : 0.0,
        qPrintable(f.note));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (!optionValue(args, QStringLiteral("--child"), QString()).isEmpty())
        return childMain(args);
    Options o;
    o.engines = optionValue(args, QStringLiteral("--engines"), o.engines.join(QLatin1Char(',')))
                    .split(QLatin1Char(','));
    o.swipes
        = optionValue(args, QStringLiteral("--swipes"), QString::number(o.swipes)).toLongLong();
    o.boards = numbersOf(optionValue(args, QStringLiteral("--boards"), QStringLiteral("1,10,100")));
    o.indexes = optionValue(args, QStringLiteral("--indexes"), o.indexes.join(QLatin1Char(',')))
                    .split(QLatin1Char(','));
    o.pace = optionValue(args, QStringLiteral("--pace"), QStringLiteral("5")).toDouble();
    o.seconds = optionValue(args, QStringLiteral("--seconds"), QStringLiteral("320")).toInt();
    const QList<int> runs
        = numbersOf(optionValue(args, QStringLiteral("--cost-runs"), QStringLiteral("5,20")));
    if (runs.size() == 2) {
        o.fullRuns = std::max(1, runs[0]);
        o.sinceRuns = std::max(1, runs[1]);
    }
    if (o.swipes < WindowSwipes + OtherWindowSwipes || o.pace <= 0 || o.seconds <= 0) {
        std::fprintf(stderr, "bad options\n");
        return 2;
    }
    QElapsedTimer total;
    total.start();
    std::vector<FleetFigures> fleets;
    std::vector<CostFigures> costs;
    bool ok = true;
    for (const Backend backend : { Backend::PostgreSQL, Backend::Mssql }) {
        const QByteArray tag = TestDatabase::backendTags().at(int(backend));
        if (!o.engines.contains(QString::fromLatin1(tag)))
            continue;
        if (!TestDatabase::serverGiven(backend)) {
            std::printf("%s: no server given, not measured\n", engineName(backend));
            continue;
        }
        EngineBench bench(backend, o);
        QString error;
        if (!bench.build(&error)) {
            std::printf(
                "%s: building the database failed: %s\n", engineName(backend), qPrintable(error));
            ok = false;
            continue;
        }
        for (const QString& set : o.indexes) {
            if (!bench.applyIndexes(set, &error)) {
                std::printf("%s: indexes \"%s\": %s\n", engineName(backend), qPrintable(set),
                    qPrintable(error));
                ok = false;
                continue;
            }
            for (int boards : o.boards) {
                fleets.push_back(bench.fleet(boards, set));
                printFleet(fleets.back());
                std::fflush(stdout);
            }
            // After the boards' runs, with the writer's swipes stored: an incremental read then
            // finds the last two minutes of them, as a refresh does.
            costs.push_back(bench.cost(set));
            bench.printPlans();
        }
    }

    std::printf("\n%lld swipes; boards' clock at %.3g times real time (a refresh every %.3g s, "
                "a full read every %.0f s); the writer stores %d swipes per board-second.\n",
        o.swipes, o.pace, RefreshSeconds / o.pace, TallySchedule::FullReadSeconds / o.pace,
        SwipesPerSecond);
    std::printf("CPU: the server's processes, utime + stime (from /proc), the writer's inserts "
                "included; %% of one core at the run's pace and per board-second (= at the "
                "board's own 10 s pace).\n");
    std::printf("tal/bd: tallies per board in the measured board-seconds; full: of them full "
                "reads; fail: failed tallies (all boards); bd full: boards with a full read "
                "among them; ms/tally: server CPU per tally, the writer's share included.\n\n");
    std::printf("%-10s %-7s %5s %7s %6s | %6s %5s %4s %7s | %8s %8s %8s %8s\n", "server", "index",
        "boards", "real s", "brd s", "tal/bd", "full", "fail", "bd full", "CPU s", "at pace",
        "at 10 s", "ms/tally");
    for (const FleetFigures& f : fleets)
        printFleet(f);
    std::printf("\nOne tally alone (the writer resting), server CPU and wall time per tally:\n");
    std::printf("%-10s %-7s | %10s %10s %8s | %10s %10s %8s\n", "server", "index", "full CPU",
        "full wall", "rows", "incr CPU", "incr wall", "rows");
    for (const CostFigures& c : costs) {
        std::printf("%-10s %-7s | %7.1f ms %7.1f ms %8d | %7.2f ms %7.2f ms %8d %s\n",
            qPrintable(c.engine), qPrintable(c.indexes), c.fullCpuMs, c.fullWallMs, c.fullRows,
            c.sinceCpuMs, c.sinceWallMs, c.sinceRows, qPrintable(c.note));
    }
    std::printf("\nThe incremental read alone, server CPU per run, side by side: now, the numbers "
                "that swiped from %d s before the latest swipe seen; before, the swipers joined to "
                "the employees from 120 s before the latest first swipe; the least statement and "
                "the manual sign-ins' read:\n",
        AttendanceTally::LookBackSeconds);
    std::printf("%-10s %-7s | %-22s | %-22s | %9s %9s\n", "server", "index", "now: from, CPU, rows",
        "before: from, CPU, rows", "select 1", "manual");
    for (const CostFigures& c : costs) {
        std::printf("%-10s %-7s | %8s %6.2f ms %5d | %8s %6.2f ms %5d | %6.2f ms %6.2f ms\n",
            qPrintable(c.engine), qPrintable(c.indexes), qPrintable(c.sinceNowFrom), c.sinceNowMs,
            c.sinceNowRows, qPrintable(c.sinceBeforeFrom), c.sinceBeforeMs, c.sinceBeforeRows,
            c.floorMs, c.manualMs);
    }
    std::printf("\ntook %.1f min\n", double(total.elapsed()) / 60000.0);
    return ok ? 0 : 2;
}
