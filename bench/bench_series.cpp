// Benchmark of the attendance series: 3,000 people registered for 30 meetings of one name, each
// counted as the board counts it and the workbook written, on SQLite, PostgreSQL and the SQL
// Server-protocol (TDS) server; meanwhile a 10 ms timer on the user-interface thread measures
// how late its ticks fire (the board's clock and painting wait as long), and a board's worker
// of its own tallies the latest meeting again and again (one every 250 ms, each after the last
// answered), as the board goes on doing.
//
// The data: 3,000 employees in 12 departments, 30 meetings on 30 days (09:00 to 10:00, half an
// hour's lead, readers 11 and 12), everyone registered for every meeting, one in fifty away;
// at each meeting nine in ten swipe once (one in ten of them late), and 30,000 swipes at other
// readers. Run it with the servers of a test run: bench/run-series starts them as scripts/test
// does; an engine whose server is not given is left out with one line. Options:
//   --engines=sqlite,pg,mssql   the engines to measure (default: all)
//   --runs=N                    series runs per engine (default 3); the median is printed
// Prints per engine the series' time, the worst lateness of the timer and the board's tallies.
#include "data/Connection.h"
#include "logic/db/BoardDatabase.h"
#include "logic/series/SeriesRun.h"
#include "logic/session/SelectionLoad.h"
#include "logic/tally/AttendanceTally.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using Backend = TestDatabase::Backend;

constexpr int People = 3000;
constexpr int Meetings = 30;
const QDate FirstDay(2027, 1, 4);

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

// How each engine spells a number as six digits and a moment n seconds after the first day.
struct Spelling
{
    QString concat;
    std::function<QString(const QString&)> sixDigits;
    std::function<QString(const QString&)> secondsAfterBase;
};

Spelling spellingOf(Backend b)
{
    switch (b) {
    case Backend::SQLite:
        return { QStringLiteral("||"),
            [](const QString& e) { return QStringLiteral("substr('000000' || (%1), -6)").arg(e); },
            [](const QString& e) {
                return QStringLiteral("datetime('2027-01-04 00:00:00', (%1) || ' seconds')").arg(e);
            } };
    case Backend::PostgreSQL:
        return { QStringLiteral("||"),
            [](const QString& e) { return QStringLiteral("lpad((%1)::text, 6, '0')").arg(e); },
            [](const QString& e) {
                return QStringLiteral(
                    "timestamp '2027-01-04 00:00:00' + (%1) * interval '1 second'")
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
            return QStringLiteral("dateadd(second, %1, cast('2027-01-04 00:00:00' as datetime))")
                .arg(e);
        } };
}

QStringList fillStatements(TestDatabase& db)
{
    const Spelling s = spellingOf(db.backend());
    const QString cat = QLatin1Char(' ') + s.concat + QLatin1Char(' ');
    auto number = [&](const QString& i) { return QStringLiteral("'1'") + cat + s.sixDigits(i); };
    QStringList sql;
    sql << QStringLiteral("create table BENCH_DIGIT (D integer)");
    for (int d = 0; d < 10; ++d)
        sql << QStringLiteral("insert into BENCH_DIGIT (D) values (%1)").arg(d);
    sql << QStringLiteral("create table BENCH_N (N integer)")
        << QStringLiteral("insert into BENCH_N (N) select a.D + 10 * b.D + 100 * c.D + 1000 * d.D "
                          "+ 10000 * e.D from BENCH_DIGIT a, BENCH_DIGIT b, BENCH_DIGIT c, "
                          "BENCH_DIGIT d, BENCH_DIGIT e");
    sql << QStringLiteral("insert into T_KQ_HYSSB (HYSBH, SBDZ) values (1, 11)")
        << QStringLiteral("insert into T_KQ_HYSSB (HYSBH, SBDZ) values (1, 12)");
    for (int m = 0; m < Meetings; ++m) {
        sql << QStringLiteral("insert into T_KQ_HYDJ (HYBH, HYMC, RQ, KSSJ, JSSJ, FSJ, HYDD, SBDZ, "
                              "HYSBH) values (%1, '部门例会', %2, '09:00', '10:00', '00:30', "
                              "'礼堂', '', 1)")
                   .arg(m + 1)
                   .arg(s.secondsAfterBase(QString::number(m * 86400)));
    }
    sql << QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC, XB, ZW) select %1, '职工'%2%3, "
                          "'部门'%2%4, '男', '职员' from BENCH_N where N < %5")
               .arg(number(QStringLiteral("N")), cat, s.sixDigits(QStringLiteral("N")),
                   s.sixDigits(QStringLiteral("N % 12")))
               .arg(People);
    // Registrations and swipes meeting by meeting: each statement well within the fixture's
    // statement limit on the servers.
    for (int m = 0; m < Meetings; ++m) {
        sql << QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC) select %1, %2, case "
                              "when (N + %1) % 50 = 0 then 1 else 0 end from BENCH_N where N < %3")
                   .arg(m + 1)
                   .arg(number(QStringLiteral("N")))
                   .arg(People);
        // Nine in ten swipe: from 08:40 on, one in ten of them after 09:00.
        const QString second
            = QStringLiteral("%1 + case when (N + %2) % 10 = 3 then 32400 + N % 1200 "
                             "else 31200 + N % 1200 end")
                  .arg(m * 86400)
                  .arg(m);
        sql << QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ, SXBZT, SFHMD, SJLX) select "
                              "%1, %2, 11 + N % 2, 0, 0, 0 from BENCH_N where N < %3 and "
                              "(N + %4) % 10 <> 0")
                   .arg(number(QStringLiteral("N")), s.secondsAfterBase(second))
                   .arg(People)
                   .arg(m);
        // Swipes at other readers the same day.
        sql << QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ, SXBZT, SFHMD, SJLX) select "
                              "%1, %2, 21, 0, 0, 0 from BENCH_N where N < 1000")
                   .arg(number(QStringLiteral("N * 3")),
                       s.secondsAfterBase(QStringLiteral("%1 + 28800 + N * 30").arg(m * 86400)));
    }
    sql << QStringLiteral("drop table BENCH_N") << QStringLiteral("drop table BENCH_DIGIT");
    if (db.backend() == Backend::PostgreSQL)
        sql << QStringLiteral("vacuum analyze");
    else if (db.backend() == Backend::SQLite)
        sql << QStringLiteral("analyze");
    return sql;
}

bool build(TestDatabase& db, QString* error)
{
    if (!db.setUp(error))
        return false;
    QSqlDatabase admin = db.admin();
    for (const QString& sql : fillStatements(db)) {
        QSqlQuery q(admin);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            *error = sql.left(300) + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    return true;
}

struct Figures
{
    qint64 milliseconds = 0;
    qint64 worstLate = 0;
    int boardTallies = 0;
    QString error;
};

// One series run with the probe and the board's tallies beside it.
Figures runOnce(const QString& folder)
{
    Figures f;
    SeriesRun run;
    QList<SeriesMeeting> meetings;
    QEventLoop loop;
    QObject::connect(&run, &SeriesRun::registerRead, &loop, [&](const QList<SeriesMeeting>& read) {
        meetings = read;
        loop.quit();
    });
    QObject::connect(&run, &SeriesRun::failed, &loop, [&](const QString& text) {
        f.error = text;
        loop.quit();
    });
    run.readRegister();
    loop.exec();
    if (!f.error.isEmpty())
        return f;
    if (meetings.size() != Meetings) {
        f.error = QStringLiteral("%1 meetings in the register").arg(meetings.size());
        return f;
    }

    // The board: its own worker, tallying the latest meeting every 250 ms.
    BoardDatabase board;
    const SelectionLoad::Request latest = meetings.last().request;
    QTimer boardClock;
    boardClock.setInterval(250);
    bool tallyOut = false;
    const std::function<void()> tallyLatest = [&] {
        if (tallyOut)
            return;
        tallyOut = true;
        board.request(
            [latest](Connection& c) {
                SelectionLoad::Result sets = SelectionLoad::run(c, latest);
                return AttendanceTally::run(c, sets.expected, sets.leave, sets.deviceList,
                    latest.window.start, latest.window.end)
                    .arrived.recordCount();
            },
            [&](const Reply<int>& reply) {
                tallyOut = false;
                if (reply.ok())
                    ++f.boardTallies;
            });
    };
    QObject::connect(&boardClock, &QTimer::timeout, tallyLatest);

    QTimer probe;
    probe.setInterval(10);
    probe.setTimerType(Qt::PreciseTimer);
    QElapsedTimer clock;
    qint64 last = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        f.worstLate = std::max(f.worstLate, now - last - 10);
        last = now;
    });

    QObject::connect(&run, &SeriesRun::saved, &loop, [&] { loop.quit(); });
    clock.start();
    probe.start();
    boardClock.start();
    tallyLatest();
    run.start({ meetings, { folder + QLatin1Char('/'), QString() }, QString(),
        QDateTime::currentDateTime() });
    loop.exec();
    f.milliseconds = clock.elapsed();
    probe.stop();
    boardClock.stop();
    // The board's last tally ends before its database goes.
    while (tallyOut)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return f;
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
    const int runs = std::max(1, optionValue(args, QStringLiteral("--runs"), "3").toInt());
    const QStringList engines
        = optionValue(args, QStringLiteral("--engines"), QStringLiteral("sqlite,pg,mssql"))
              .split(QLatin1Char(','));
    bool ok = true;
    std::printf("%d people, %d meetings, %d runs each (median time; worst timer lateness)\n",
        People, Meetings, runs);
    for (const Backend backend : { Backend::SQLite, Backend::PostgreSQL, Backend::Mssql }) {
        if (!engines.contains(QString::fromLatin1(TestDatabase::backendTags().at(int(backend)))))
            continue;
        if (!TestDatabase::serverGiven(backend)) {
            std::printf("%-12s no server given: not measured\n", engineName(backend));
            continue;
        }
        TestDatabase db(backend);
        QString error;
        QElapsedTimer building;
        building.start();
        if (!build(db, &error)) {
            std::printf(
                "%-12s building the database failed: %s\n", engineName(backend), qPrintable(error));
            ok = false;
            continue;
        }
        const qint64 built = building.elapsed();
        QTemporaryDir out;
        QList<qint64> times;
        qint64 worst = 0;
        int tallies = 0;
        for (int r = 0; r < runs; ++r) {
            const Figures f = runOnce(out.path());
            if (!f.error.isEmpty()) {
                std::printf(
                    "%-12s the series failed: %s\n", engineName(backend), qPrintable(f.error));
                ok = false;
                break;
            }
            times << f.milliseconds;
            worst = std::max(worst, f.worstLate);
            tallies += f.boardTallies;
        }
        if (times.isEmpty())
            continue;
        std::sort(times.begin(), times.end());
        std::printf("%-12s series %7lld ms (runs %s ms), timer at most %3lld ms late (limit 50), "
                    "%d board tallies meanwhile; data built in %lld ms\n",
            engineName(backend), static_cast<long long>(times.at(times.size() / 2)),
            qPrintable([&] {
                QStringList t;
                for (const qint64 ms : times)
                    t << QString::number(ms);
                return t.join(QLatin1Char('/'));
            }()),
            static_cast<long long>(worst), tallies, static_cast<long long>(built));
        if (worst > 50)
            ok = false;
    }
    return ok ? 0 : 1;
}
