// Benchmarks of the board as the operator sees it: start-up to the painted counts (in the process,
// and as a process against a bare full-screen label), from the tick to
// the painted board against the tally itself, the user-interface thread's longest stall (an
// event-loop lag probe) while the server is healthy, slow or silent, and the whole tally on
// PostgreSQL against the bare read.
//
// Run from the build directory, e.g.
//   bin/bench_board
// The PostgreSQL cases need STATION_TEST_ODBC (as scripts/test sets it); without it they are
// skipped. After the runs the program prints the checks against their limits.
#include "bench/TallyOnce.h"
#include "board/Unit1.h"
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/DataLink.h"
#include "data/DateTimeText.h"
#include "data/RowSetModel.h"
#include "data/RowTable.h"
#include "demo/AttendanceSchema.h"
#include "logic/db/BoardDatabase.h"
#include "logic/db/BoardQueries.h"
#include "logic/export/WorkbookExport.h"
#include "logic/report/ReportFiles.h"
#include "logic/session/BoardList.h"
#include "logic/tally/ArrivalPace.h"
#include "logic/tally/AttendanceTally.h"
#include "logic/tally/DepartmentTally.h"
#include "logic/tally/Lateness.h"
#include "person_list/ReportRun.h"
#include "person_list/Unit2.h"
#include "tests/support/LoopbackProxy.h"
#include "widgets/MessageBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int Expected = 20000;
constexpr int Swipes = 60000;
constexpr int MeetingNumber = 1;
const QList<int> Readers = { 11, 12 };

enum class Engine { SQLite, PostgreSQL };

QString pgOdbc()
{
    return qEnvironmentVariable("STATION_TEST_ODBC");
}

quint16 pgPort()
{
    const QRegularExpressionMatch m = QRegularExpression(
        QStringLiteral("Port=(\\d+)"), QRegularExpression::CaseInsensitiveOption)
                                          .match(pgOdbc());
    return m.hasMatch() ? quint16(m.captured(1).toUInt()) : 5432;
}

// A database with one meeting today (00:01 to 23:59, readers 11 and 12), Expected people
// registered (2 % away), 60 % of them swiped within the window, the rest of the swipes noise.
struct BoardDatabaseFile
{
    QTemporaryDir dir;
    QString error;
    QString directory;

    bool build(Engine engine)
    {
        directory = dir.path();
        const QString name = QStringLiteral("bench-board-build");
        bool ok = false;
        {
            QSqlDatabase db;
            AttendanceSchema::Dialect dialect;
            QString init;
            if (engine == Engine::SQLite) {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(dir.filePath(QStringLiteral("attendance.db")));
                dialect = AttendanceSchema::Dialect::SQLite;
                init = QStringLiteral("Provider=SQLite;Data Source=attendance.db");
            } else {
                db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
                db.setDatabaseName(pgOdbc());
                dialect = AttendanceSchema::Dialect::PostgreSQL;
                init = linkFor(pgOdbc());
            }
            ok = db.open() && fill(db, dialect, engine) && writeLink(init);
            if (!ok && error.isEmpty())
                error = db.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    static QString linkFor(const QString& odbc)
    {
        QString quoted = odbc;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"%1\"").arg(quoted);
    }

    bool writeLink(const QString& init)
    {
        QFile udl(dir.filePath(QStringLiteral("ado.udl")));
        return udl.open(QIODevice::WriteOnly) && udl.write(DataLink::encodeUdl(init)) > 0;
    }

    bool run(QSqlQuery& q, const QString& sql)
    {
        if (q.exec(sql))
            return true;
        error = sql + QStringLiteral(": ") + q.lastError().text();
        return false;
    }

    bool fill(QSqlDatabase& db, AttendanceSchema::Dialect dialect, Engine engine)
    {
        QSqlQuery q(db);
        for (const QString& sql : AttendanceSchema::dropStatements(dialect)
                + AttendanceSchema::createStatements(dialect)) {
            if (!run(q, sql))
                return false;
        }
        auto stamp = [engine](const QDateTime& t) {
            return engine == Engine::SQLite ? QVariant(DateTimeText::stored(t)) : QVariant(t);
        };
        const QDate today = QDate::currentDate();
        db.transaction();
        q.prepare(QStringLiteral("insert into T_KQ_HYDJ (HYBH, HYMC, RQ, KSSJ, JSSJ, FSJ, HYDD, "
                                 "HYSBH) values (?, ?, ?, '00:01', '23:59', '00:00', ?, 1)"));
        q.addBindValue(MeetingNumber);
        q.addBindValue(QStringLiteral("全体职工大会"));
        q.addBindValue(stamp(QDateTime(today, QTime(0, 0))));
        q.addBindValue(QStringLiteral("大礼堂"));
        if (!q.exec())
            return false;
        q.prepare(QStringLiteral("insert into T_KQ_HYSSB (HYSBH, SBDZ) values (1, ?)"));
        for (int reader : Readers) {
            q.addBindValue(reader);
            if (!q.exec())
                return false;
        }
        q.prepare(QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC) values (?, ?, ?)"));
        QSqlQuery a(db);
        a.prepare(QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC) values (?, ?, ?)"));
        const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
        const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平");
        for (int i = 0; i < Expected; ++i) {
            const QString gh = QStringLiteral("2%1").arg(i, 6, 10, QLatin1Char('0'));
            q.addBindValue(gh);
            q.addBindValue(
                QString(surnames.at(i % 20)) + given.at(i / 20 % 20) + given.at(i / 400 % 20));
            q.addBindValue(QStringLiteral("部门%1").arg(i % 40));
            a.addBindValue(MeetingNumber);
            a.addBindValue(gh);
            a.addBindValue(i % 50 == 1 ? 1 : 0);
            if (!q.exec() || !a.exec()) {
                error = q.lastError().text() + a.lastError().text();
                return false;
            }
        }
        q.prepare(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) values (?, ?, ?)"));
        for (int k = 0; k < Swipes; ++k) {
            // Every tenth person, six in ten of the registered, at the meeting's readers; the
            // rest at other readers.
            const int person = (k * 7919) % Expected;
            const bool counted = person % 10 < 6 && k % 3 != 2;
            q.addBindValue(QStringLiteral("2%1").arg(person, 6, 10, QLatin1Char('0')));
            q.addBindValue(stamp(QDateTime(today, QTime(0, 2)).addSecs(k % 80000)));
            q.addBindValue(counted ? Readers.at(k % 2) : 99);
            if (!q.exec()) {
                error = q.lastError().text();
                return false;
            }
        }
        return db.commit();
    }
};

// Shows the board in the database's folder with the meeting chosen; returns null on failure.
std::unique_ptr<TForm1> openBoard(const QString& directory, QString* error)
{
    QDir::setCurrent(directory);
    auto form = std::make_unique<TForm1>();
    form->resize(1280, 1024);
    form->show();
    QElapsedTimer t;
    t.start();
    auto waitIdle = [&form, &t] {
        while (!form->idle() && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return form->idle();
    };
    if (!waitIdle()) {
        *error = QStringLiteral("the catalogue did not load");
        return nullptr;
    }
    form->findChild<QComboBox*>(QStringLiteral("CBName"))
        ->setEditText(QString::number(MeetingNumber) + QLatin1Char(';'));
    if (!waitIdle() || !form->session().state().ads_source.isOpen()
        || form->session().state().ads_source.recordCount() != Expected) {
        *error = QStringLiteral("the meeting did not load");
        return nullptr;
    }
    return form;
}

// Runs one tick that tallies and waits until the board has taken the result and painted it.
// Returns false when the tally failed.
bool tickToPaint(TForm1& form)
{
    QEventLoop loop;
    bool settled = false;
    const auto c = QObject::connect(&form.session(), &BoardSession::tallySettled, &loop, [&] {
        settled = true;
        loop.quit();
    });
    form.session().state().RefreshTicks = 10;
    form.Timer1Timer();
    if (!settled)
        loop.exec();
    QObject::disconnect(c);
    form.repaint();
    return !form.session().stale();
}

BoardDatabaseFile& sqliteBoard()
{
    static std::unique_ptr<BoardDatabaseFile> db;
    if (!db) {
        db = std::make_unique<BoardDatabaseFile>();
        if (!db->build(Engine::SQLite))
            std::fprintf(
                stderr, "building the SQLite database failed: %s\n", qPrintable(db->error));
    }
    return *db;
}

BoardDatabaseFile* pgBoard()
{
    static std::unique_ptr<BoardDatabaseFile> db;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (pgOdbc().isEmpty())
            return nullptr;
        db = std::make_unique<BoardDatabaseFile>();
        if (!db->build(Engine::PostgreSQL)) {
            std::fprintf(
                stderr, "building the PostgreSQL database failed: %s\n", qPrintable(db->error));
            db.reset();
        }
    }
    return db.get();
}

// The tally as the worker runs it: the sign-in query and the computation.
void BM_TallyItself(benchmark::State& state)
{
    BoardDatabaseFile& file = sqliteBoard();
    QDir::setCurrent(file.directory);
    Connection connection(QStringLiteral("bench-tally-itself"));
    RowTable expected, leave;
    if (!OpenSql(connection, expected, BoardQueries::expectedList(), { MeetingNumber })
        || !OpenSql(connection, leave, BoardQueries::leaveSet(), { MeetingNumber })) {
        state.SkipWithError(qPrintable(connection.lastError()));
        return;
    }
    const QDate today = QDate::currentDate();
    QString error;
    for (auto _ : state) {
        auto result = tallyOnce(connection, expected, leave, QStringLiteral("11,12"),
            QDateTime(today, QTime(0, 1)), QDateTime(today, QTime(23, 59)), &error);
        if (!result) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(&*result);
    }
}

void BM_TickToPaintedBoard(benchmark::State& state)
{
    BoardDatabaseFile& file = sqliteBoard();
    QString error;
    std::unique_ptr<TForm1> form = openBoard(file.directory, &error);
    if (!form) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        if (!tickToPaint(*form)) {
            state.SkipWithError("the tally failed");
            break;
        }
    }
    state.counters["absent"] = form->session().state().ads_result3.recordCount();
}

// Start-up to painted counts: the board made and shown, the catalogue read, the meeting
// selected and its first tally painted, on SQLite with Expected people.
void BM_StartUpToCounts(benchmark::State& state)
{
    BoardDatabaseFile& file = sqliteBoard();
    if (!file.error.isEmpty()) {
        state.SkipWithError(qPrintable(file.error));
        return;
    }
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QString error;
        std::unique_ptr<TForm1> form = openBoard(file.directory, &error);
        if (!form) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        // The selection tallies; where it has not yet, the first tick does.
        if (!form->session().state().ads_result3.isOpen() && !tickToPaint(*form)) {
            state.SkipWithError("the tally failed");
            break;
        }
        form->repaint();
        state.SetIterationTime(t.elapsed() / 1000.0);
    }
}

// Start-up as a site sees it, a process each: from the program's start to its painted window.
// The bare label is a Qt program that shows one full-screen label in the board's type and
// nothing else; the board is this program as a child that opens the board on the SQLite
// database and paints its first counts. Both pay the same process start, Qt and fonts.
constexpr char ChildStartOption[] = "--child-start=";

int childStart(const QString& what)
{
    if (what == QLatin1String("bare")) {
        QLabel label(QStringLiteral("应到人数：20000"));
        QFont font = label.font();
        font.setPixelSize(48);
        font.setBold(true);
        label.setFont(font);
        label.resize(1280, 1024);
        label.show();
        label.repaint();
        std::printf("painted\n");
        std::fflush(stdout);
        return 0;
    }
    QString error;
    std::unique_ptr<TForm1> form = openBoard(what, &error);
    if (!form || (!form->session().state().ads_result3.isOpen() && !tickToPaint(*form))) {
        std::printf("failed %s\n", qPrintable(error));
        return 1;
    }
    form->repaint();
    std::printf("painted\n");
    std::fflush(stdout);
    return 0;
}

void startProcess(benchmark::State& state, const QString& what)
{
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        child.start(QCoreApplication::applicationFilePath(),
            { QString::fromLatin1(ChildStartOption) + what });
        QByteArray out;
        while (!out.contains('\n') && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        const qint64 ms = t.elapsed();
        child.waitForFinished(30000);
        if (!out.startsWith("painted")) {
            state.SkipWithError(out.isEmpty() ? "the child printed nothing" : out.constData());
            break;
        }
        state.SetIterationTime(double(ms) / 1000.0);
    }
}

void BM_ProcessBareLabel(benchmark::State& state)
{
    startProcess(state, QStringLiteral("bare"));
}

void BM_ProcessBoardToCounts(benchmark::State& state)
{
    BoardDatabaseFile& file = sqliteBoard();
    if (!file.error.isEmpty()) {
        state.SkipWithError(qPrintable(file.error));
        return;
    }
    startProcess(state, file.directory);
}

// The probe: a 10 ms timer that records how late each of its ticks fires.
class LagProbe
{
public:
    LagProbe()
    {
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_maxLate = std::max(m_maxLate, now - m_last - 10);
            m_last = now;
        });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_maxLate = 0;
        m_timer.start();
    }
    qint64 maxLate() const { return m_maxLate; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_maxLate = 0;
};

// The cases of the stall benchmark.
enum StallCase {
    HealthySqlite,
    HealthyPg,
    SlowPg, // every statement that reads the employees waits 2 s on the server
    SilentPg, // the proxy stops forwarding
    SlowNetworkPg, // the proxy holds every answer back 2 s (a statement takes 4 round trips)
};

// Makes the server itself slow: the employee register becomes a view that sleeps 2 s once per
// statement (a materialized CTE runs once), or the table again.
bool slowServer(bool slow)
{
    const QString name = QStringLiteral("bench-board-slow");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(pgOdbc());
        ok = db.open();
        QSqlQuery q(db);
        const QStringList statements = slow
            ? QStringList { QStringLiteral("alter table T_GLZX_YGWH rename to T_GLZX_YGWH_DATA"),
                  QStringLiteral("create view T_GLZX_YGWH as with d as materialized (select "
                                 "pg_sleep(2) as z) select e.* from T_GLZX_YGWH_DATA e, d") }
            : QStringList { QStringLiteral("drop view T_GLZX_YGWH"),
                  QStringLiteral("alter table T_GLZX_YGWH_DATA rename to T_GLZX_YGWH") };
        for (const QString& sql : statements)
            ok = ok && q.exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// 15 s of board life with a tally every second, the server healthy, slow or silent: the
// longest the user-interface thread was kept from its events.
void BM_UiStall(benchmark::State& state)
{
    const auto which = StallCase(state.range(0));
    const bool sqlite = which == HealthySqlite;
    const LoopbackProxy::Mode mode = which == SilentPg ? LoopbackProxy::Mode::Silent
        : which == SlowNetworkPg                       ? LoopbackProxy::Mode::Delay
                                                       : LoopbackProxy::Mode::Forward;
    BoardDatabaseFile* file = sqlite ? &sqliteBoard() : pgBoard();
    if (!file) {
        state.SkipWithError("STATION_TEST_ODBC is not set: no PostgreSQL server");
        return;
    }
    LoopbackProxy proxy(pgPort());
    if (!sqlite) {
        if (!proxy.start()) {
            state.SkipWithError("the proxy did not start");
            return;
        }
        QString odbc = pgOdbc();
        odbc.replace(QRegularExpression(
                         QStringLiteral("Port=\\d+"), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("Port=%1").arg(proxy.port()));
        file->writeLink(BoardDatabaseFile::linkFor(odbc));
    }
    QString error;
    std::unique_ptr<TForm1> form = openBoard(file->directory, &error);
    if (!form) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    if (which == SlowPg && !slowServer(true)) {
        state.SkipWithError("the slow view could not be made");
        return;
    }
    qint64 worst = 0;
    int tallies = 0;
    int stale = 0;
    for (auto _ : state) {
        proxy.setMode(mode, 2000);
        LagProbe probe;
        QTimer ticks;
        ticks.setInterval(1000);
        QObject::connect(&ticks, &QTimer::timeout, form.get(), [&] {
            form->session().state().RefreshTicks = 10;
            form->Timer1Timer();
        });
        QObject::connect(&form->session(), &BoardSession::tallySettled, form.get(), [&] {
            ++tallies;
            stale += form->session().stale() ? 1 : 0;
        });
        probe.start();
        ticks.start();
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ticks.stop();
        worst = std::max(worst, probe.maxLate());
        state.SetIterationTime(run.elapsed() / 1000.0);
    }
    proxy.setMode(LoopbackProxy::Mode::Forward);
    proxy.dropAll();
    if (which == SlowPg)
        slowServer(false);
    state.counters["max_lag_ms"] = double(worst);
    state.counters["tallies"] = tallies;
    state.counters["stale"] = stale;
    form.reset();
    BoardDatabase::waitForStuckWorkers(20000);
}

// ---------------------------------------------------------------------------------------------
// The whole tally on PostgreSQL against the bare read of the window's swipes, on the shape of
// the SQLite tally benchmark: 20,000 registered, 1,000,000 swipes, 200,000 of them within the
// window at the meeting's readers. The rows are made by the server itself.

const QDate PgDay(2024, 5, 20);

bool buildPgSwipes(QString* error)
{
    static int state = 0; // 0 not tried, 1 built, -1 failed
    if (state != 0)
        return state > 0;
    state = -1;
    const QString name = QStringLiteral("bench-board-pg-swipes");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(pgOdbc());
        ok = db.open();
        QSqlQuery q(db);
        QStringList sql = AttendanceSchema::dropStatements(AttendanceSchema::Dialect::PostgreSQL)
            + AttendanceSchema::createStatements(AttendanceSchema::Dialect::PostgreSQL);
        // Employee k has the number '2' followed by k in six digits.
        const QString number = QStringLiteral("'2' || lpad((%1)::text, 6, '0')");
        sql << QStringLiteral("insert into T_KQ_HYDJ (HYBH, HYMC, RQ, KSSJ, JSSJ, FSJ, SBDZ) "
                              "values (1, '全体职工大会', '2024-05-20', '08:30', '09:30', '00:30', "
                              "'11, 12, 13')")
            << QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC) select %1, '员工' || g, "
                              "'部门' || (g %% 40) from generate_series(0, 24999) g")
                   .arg(number.arg(QStringLiteral("g")))
                   .replace(QStringLiteral("%%"), QStringLiteral("%"))
            << QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC) select 1, %1, case "
                              "when g %% 50 = 1 then 1 else 0 end from generate_series(0, 19999) g")
                   .arg(number.arg(QStringLiteral("g")))
                   .replace(QStringLiteral("%%"), QStringLiteral("%"))
            // 200,000 in the window at the meeting's readers: 60 % of the registered, 3,000
            // others and 1,000 unknown cards.
            << QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) select case when g %% 16 < "
                              "12 then %1 when g %% 16 < 15 then %2 else 'K' || (g %% 1000) end, "
                              "timestamp '2024-05-20 08:00:00' + (g %% 5401) * interval '1 "
                              "second', 11 + g %% 3 from generate_series(1, 200000) g")
                   .arg(number.arg(QStringLiteral("(g * 7919) % 20000 / 10 * 10 + g % 6")),
                       number.arg(QStringLiteral("20000 + g % 3000")))
                   .replace(QStringLiteral("%%"), QStringLiteral("%"))
            // 100,000 in the window at other readers, 700,000 outside it.
            << QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) select %1, timestamp "
                              "'2024-05-20 08:00:00' + (g %% 5401) * interval '1 second', 21 + g "
                              "%% 3 from generate_series(1, 100000) g")
                   .arg(number.arg(QStringLiteral("g % 25000")))
                   .replace(QStringLiteral("%%"), QStringLiteral("%"))
            << QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ) select %1, timestamp "
                              "'2024-04-01 00:00:00' + (g * 37 %% 4000000) * interval '1 second', "
                              "case when g %% 2 = 0 then 11 + g %% 3 else 21 end from "
                              "generate_series(1, 700000) g")
                   .arg(number.arg(QStringLiteral("g % 25000")))
                   .replace(QStringLiteral("%%"), QStringLiteral("%"))
            << QStringLiteral("analyze");
        for (const QString& statement : sql) {
            if (ok && !q.exec(statement)) {
                *error = statement + QStringLiteral(": ") + q.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    state = ok ? 1 : -1;
    return ok;
}

struct PgTally
{
    QTemporaryDir dir;
    std::unique_ptr<Connection> connection;
    QString error;
    bool ready = false;

    PgTally()
    {
        if (pgOdbc().isEmpty()) {
            error = QStringLiteral("STATION_TEST_ODBC is not set: no PostgreSQL server");
            return;
        }
        if (!buildPgSwipes(&error))
            return;
        QFile udl(dir.filePath(QStringLiteral("ado.udl")));
        if (!udl.open(QIODevice::WriteOnly)
            || udl.write(DataLink::encodeUdl(BoardDatabaseFile::linkFor(pgOdbc()))) <= 0)
            return;
        udl.close();
        QDir::setCurrent(dir.path());
        connection = std::make_unique<Connection>(QStringLiteral("bench-pg-tally"));
        ready = connection->open();
        if (!ready)
            error = connection->lastError();
    }
};

PgTally& pgTally()
{
    static PgTally t;
    return t;
}

void BM_PgTallyRun(benchmark::State& state)
{
    PgTally& t = pgTally();
    if (!t.ready) {
        state.SkipWithError(qPrintable(t.error));
        return;
    }
    RowTable expected, leave;
    if (!OpenSql(*t.connection, expected, BoardQueries::expectedList(), { 1 })
        || !OpenSql(*t.connection, leave, BoardQueries::leaveSet(), { 1 })) {
        state.SkipWithError(qPrintable(t.connection->lastError()));
        return;
    }
    int arrived = 0;
    QString error;
    for (auto _ : state) {
        auto result = tallyOnce(*t.connection, expected, leave, QStringLiteral("11, 12, 13"),
            QDateTime(PgDay, QTime(8, 0)), QDateTime(PgDay, QTime(9, 30)), &error);
        if (!result) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        arrived = result->arrived.recordCount();
    }
    state.counters["arrived"] = arrived;
}

void BM_PgBareWindowRead(benchmark::State& state)
{
    PgTally& t = pgTally();
    if (!t.ready) {
        state.SkipWithError(qPrintable(t.error));
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery q(t.connection->database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "select GH from T_KQ_SJCJ where SBDZ in (?,?,?) and SKSJ between ? and ?"));
        q.bindValue(0, 11);
        q.bindValue(1, 12);
        q.bindValue(2, 13);
        q.bindValue(3, QDateTime(PgDay, QTime(8, 0)));
        q.bindValue(4, QDateTime(PgDay, QTime(9, 30)));
        if (!q.exec()) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            break;
        }
        rows = 0;
        while (q.next()) {
            const QVariant gh = q.value(0);
            benchmark::DoNotOptimize(gh.constData());
            ++rows;
        }
    }
    state.counters["rows"] = rows;
}

// ---------------------------------------------------------------------------------------------
// The export from the person list window of 49,485 people: how long it takes, and how long the
// user-interface thread was kept from its events meanwhile (the grid shows the list).

void BM_ListExport(benchmark::State& state)
{
    MessageBox::setUnattended(true);
    RowSet set(QStringLiteral("ads_source"));
    set.createInMemory(AttendanceTally::personFields());
    for (int i = 0; i < 49485; ++i)
        set.appendValues({ QStringLiteral("人员%1").arg(i),
            QStringLiteral("%1").arg((i * 7919) % 100000, 6, 10, QLatin1Char('0')),
            QStringLiteral("第%1部门").arg(i % 60 + 1) });
    set.first();
    RowSetModel model;
    model.setColumns({ { QStringLiteral("GH"), QStringLiteral("工号") },
        { QStringLiteral("Name"), QStringLiteral("姓名") },
        { QStringLiteral("BMMC"), QStringLiteral("部门") } });
    model.setRowSet(&set);
    TForm2 list;
    list.showList(&model, BoardList::Expected);
    const QString file = WorkbookExport::targetFile(
        QCoreApplication::applicationDirPath(), BoardLists::caption(BoardList::Expected));
    qint64 worst = 0;
    for (auto _ : state) {
        LagProbe probe;
        probe.start();
        QElapsedTimer t;
        t.start();
        list.Button1Click();
        state.SetIterationTime(t.elapsed() / 1000.0);
        worst = std::max(worst, probe.maxLate());
        if (!QFile::exists(file)) {
            state.SkipWithError("no file was written");
            break;
        }
    }
    QFile::remove(file);
    state.counters["max_lag_ms"] = double(worst);
}

BENCHMARK(BM_ListExport)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The meeting's report of 3,000 people (60 departments; 2,700 arrived over the window, 400 of
// them late, 200 absent, 100 away, 20 signed in by hand): how long writing its PDF and workbook
// takes, and how long the user-interface thread was kept from its events meanwhile (at most
// 50 ms). STATION_BENCH_REPORT_DIR keeps the last report's files in that folder.

ReportInput reportOfThreeThousand()
{
    const QDate day = QDate::currentDate();
    ReportInput input;
    input.meetingNo = 60;
    input.meetingName = QStringLiteral("年度工作总结暨先进集体表彰大会");
    input.place = QStringLiteral("大礼堂");
    input.meetingStart = QDateTime(day, QTime(9, 0));
    input.windowStart = QDateTime(day, QTime(8, 30));
    input.windowEnd = QDateTime(day, QTime(11, 0));
    input.expected.createInMemory(AttendanceTally::personFields());
    input.arrived.createInMemory(AttendanceTally::arrivedFields());
    input.absent.createInMemory(AttendanceTally::personFields());
    input.leave.createInMemory(AttendanceTally::personFields());
    QList<StoredTime> times;
    for (int i = 0; i < 3000; ++i) {
        const QString gh = QStringLiteral("%1").arg(100000 + i);
        const QString name = QStringLiteral("人员%1").arg(i);
        const QString department
            = QStringLiteral("第%1部门").arg(i % 60 + 1, 2, 10, QLatin1Char('0'));
        input.expected.appendValues({ name, gh, department });
        // Spread over the departments unevenly: a hash of the number, not the department.
        const int spread = int((i * 7919 + 13) % 101);
        if (spread < 3) {
            input.leave.appendValues({ name, gh, department });
        } else if (spread < 10) {
            input.absent.appendValues({ name, gh, department });
            if (spread == 4)
                input.manualSignIns.insert(gh, QDateTime(day, QTime(9, 10)).addSecs(i));
        } else {
            // Most arrive before the start, a bell curve around 08:52; some come late.
            const int seconds
                = 8 * 3600 + 35 * 60 + (i * 7919) % (25 * 60) + (i % 7 == 0 ? 1200 : 0);
            const QDateTime at(day, QTime::fromMSecsSinceStartOfDay(seconds * 1000));
            input.arrived.appendValues({ name, gh, department, at });
            times << StoredTime(at);
        }
    }
    BoardTally& tally = input.tally;
    tally.counts = { input.expected.recordCount(), input.arrived.recordCount(),
        input.absent.recordCount(), input.leave.recordCount(), true };
    for (int r = 0; r < input.leave.recordCount(); ++r)
        tally.leaveLines << input.leave.text(r, 0);
    tally.late = Lateness::lateCount(input.meetingStart, times);
    tally.pace = ArrivalPace::bin(times, input.windowStart, input.windowEnd);
    tally.meetingStart = input.meetingStart;
    tally.departments = DepartmentTally::compute(input.expected, input.arrived);
    input.dataTime = QDateTime(day, QTime(9, 12, 30));
    return input;
}

void BM_MeetingReport(benchmark::State& state)
{
    MessageBox::setUnattended(true);
    const ReportInput input = reportOfThreeThousand();
    QTemporaryDir folder;
    const QString keep = qEnvironmentVariable("STATION_BENCH_REPORT_DIR");
    ReportRun run(nullptr, nullptr);
    run.setAsksAfterWriting(false);
    qint64 worst = 0;
    for (auto _ : state) {
        const QString stem = MeetingReport::fileStem(input.meetingNo, input.meetingStart);
        QFile::remove(ReportFiles::pdfFile(folder.path(), stem));
        QFile::remove(ReportFiles::xlsFile(folder.path(), stem));
        QEventLoop loop;
        bool written = false;
        const QMetaObject::Connection done
            = QObject::connect(&run, &ReportRun::finished, &loop, [&loop, &written](bool ok) {
                  written = ok;
                  loop.quit();
              });
        LagProbe probe;
        probe.start();
        QElapsedTimer t;
        t.start();
        if (!run.start(input, folder.path() + QLatin1Char('/'))) {
            state.SkipWithError("the report did not start");
            break;
        }
        loop.exec();
        state.SetIterationTime(t.elapsed() / 1000.0);
        worst = std::max(worst, probe.maxLate());
        QObject::disconnect(done);
        if (!written) {
            state.SkipWithError("no report was written");
            break;
        }
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            for (const QString& file : { ReportFiles::pdfFile(folder.path(), stem),
                     ReportFiles::xlsFile(folder.path(), stem) }) {
                const QString target = QDir(keep).filePath(QFileInfo(file).fileName());
                QFile::remove(target);
                QFile::copy(file, target);
            }
        }
    }
    state.counters["max_lag_ms"] = double(worst);
}

BENCHMARK(BM_MeetingReport)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PgTallyRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PgBareWindowRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK(BM_StartUpToCounts)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessBareLabel)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessBoardToCounts)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TallyItself)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_TickToPaintedBoard)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_UiStall)
    ->ArgName("case")
    ->DenseRange(HealthySqlite, SlowNetworkPg)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            m_ms[name]
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            const auto lag = run.counters.find("max_lag_ms");
            if (lag != run.counters.end())
                m_lag[name] = lag->second.value;
        }
        ConsoleReporter::ReportRuns(reports);
    }
    std::map<std::string, double> m_ms;
    std::map<std::string, double> m_lag;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String(ChildStartOption)))
            return childStart(arg.mid(int(std::strlen(ChildStartOption))));
    }
    const QString startDir = QDir::currentPath();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    bool ok = true;
    const auto tally = reporter.m_ms.find("BM_TallyItself/min_time:2.000/real_time");
    const auto paint = reporter.m_ms.find("BM_TickToPaintedBoard/min_time:2.000/real_time");
    if (tally != reporter.m_ms.end() && paint != reporter.m_ms.end()) {
        const double ratio = paint->second / tally->second;
        ok = ratio <= 1.2;
        std::printf(
            "tick to painted board / tally itself     %8.2f ms / %8.2f ms = %5.2f (limit 1.2): "
            "%s\n",
            paint->second, tally->second, ratio, ok ? "PASS" : "FAIL");
    }
    const auto bare = reporter.m_ms.find("BM_ProcessBareLabel/iterations:5/manual_time");
    const auto board = reporter.m_ms.find("BM_ProcessBoardToCounts/iterations:5/manual_time");
    if (bare != reporter.m_ms.end() && board != reporter.m_ms.end()) {
        const double ratio = board->second / bare->second;
        const bool pass = ratio <= 2.0;
        ok = ok && pass;
        std::printf("start-up to counts / bare label (process) %8.2f ms / %8.2f ms = %5.2f (limit "
                    "2): %s\n",
            board->second, bare->second, ratio, pass ? "PASS" : "FAIL");
    }
    // The tally against the bare read of its window: a figure, no longer a limit (the server's
    // share for many boards is measured by bench_many_boards).
    const auto pgTallyRun = reporter.m_ms.find("BM_PgTallyRun/min_time:2.000/real_time");
    const auto pgBare = reporter.m_ms.find("BM_PgBareWindowRead/min_time:2.000/real_time");
    if (pgTallyRun != reporter.m_ms.end() && pgBare != reporter.m_ms.end()) {
        std::printf("PostgreSQL tally run / bare window read   %8.2f ms / %8.2f ms = %5.2f\n",
            pgTallyRun->second, pgBare->second, pgTallyRun->second / pgBare->second);
    }
    for (const auto& [name, lag] : reporter.m_lag) {
        const bool pass = lag <= 50;
        ok = ok && pass;
        std::printf("%-44s longest stall %4.0f ms (limit 50): %s\n", name.c_str(), lag,
            pass ? "PASS" : "FAIL");
    }
    QDir::setCurrent(startDir);
    benchmark::Shutdown();
    return ok ? 0 : 2;
}
