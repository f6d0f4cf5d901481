// Benchmarks of the attendance tally: the in-memory computation beside a linear-search baseline,
// and a whole tally on SQLite.
//
// Run from the build directory, e.g.
//   bin/bench_tally --benchmark_min_time=0.2
// After the runs the program prints the two scaling checks (compute at 100,000 against 10,000,
// and the whole SQLite tally against the bare read of the window's swipes).
#include "bench/TallyOnce.h"
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/DataLink.h"
#include "data/RowTable.h"
#include "logic/db/BoardQueries.h"
#include "logic/people/FormatAbsentLine.h"
#include "logic/tally/AttendanceTally.h"

// The benchmark database is made by the very statements the demo and the tests use.
#include "demo/AttendanceSchema.h"
#include "demo/SeededRandom.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Test people: unique Chinese names (two, three or four characters), departments and numbers.

const QString Surnames
    = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于"
                     "蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛"
                     "段雷侯龙史陶黎贺顾毛郝龚邵万钱严武戴莫孔向汤");
const QString GivenChars
    = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红建文辉力健国志新东林"
                     "海波宁云飞鹏斌宇浩凯俊峰晨亮成康星光天达安岩");
const QStringList Departments = { QStringLiteral("办公室"), QStringLiteral("人事处"),
    QStringLiteral("财务处"), QStringLiteral("教务处"), QStringLiteral("科研处"),
    QStringLiteral("学生处"), QStringLiteral("后勤处"), QStringLiteral("图书馆"),
    QStringLiteral("信息中心"), QStringLiteral("保卫处"), QStringLiteral("国际交流处"),
    QStringLiteral("工会"), QStringLiteral("研究生院") };

QChar given(int i)
{
    return GivenChars.at(i % GivenChars.size());
}

// The name of registered person i: one in five has a two-character name, the others three.
// Two-character names come from i / 5 and three-character ones from i, so no two people share
// a name as long as i stays below surnames × given² (over 300,000).
QString personName(int i)
{
    const int s = int(Surnames.size());
    const int g = int(GivenChars.size());
    if (i % 5 == 0 && i / 5 < s * g) {
        const int k = i / 5;
        return QString(Surnames.at(k % s)) + given(k / s);
    }
    return QString(Surnames.at(i % s)) + given(i / s) + given(i / s / g);
}

// People who are not registered get four-character names, so they never match a registered one.
QString outsiderName(int i)
{
    const int s = int(Surnames.size());
    const int g = int(GivenChars.size());
    return QString(Surnames.at(i % s)) + given(i / s) + given(i / s / g) + given(i / s / g / g);
}

QString personNumber(int i)
{
    return QStringLiteral("2%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString outsiderNumber(int i)
{
    return QStringLiteral("9%1").arg(i, 6, 10, QLatin1Char('0'));
}

QString departmentOf(int i)
{
    return Departments.at(i % Departments.size());
}

// ---------------------------------------------------------------------------------------------
// In-memory tally: N expected people, every second one swiped, one in ten extra swipers who are
// not registered, and 2 % away (half of them swiped anyway).

bool isArrived(int i)
{
    return i % 2 == 0;
}

bool isAway(int i)
{
    return i % 100 < 2;
}

struct MemoryCase
{
    RowTable expected { QStringLiteral("ads_expected") };
    RowTable leave { QStringLiteral("ads_leave") };
    RowTable swipers { QStringLiteral("ads_Result") };
    int arrivedCount = 0;
    int leaveLineCount = 0;
    int absentCount = 0;
};

std::unique_ptr<MemoryCase> makeMemoryCase(int n)
{
    auto c = std::make_unique<MemoryCase>();
    const QList<RowTable::Field> fields = AttendanceTally::personFields();
    c->expected.createInMemory(fields);
    c->leave.createInMemory(fields);
    c->swipers.createInMemory(AttendanceTally::arrivedFields());

    QList<int> swiperIds; // >= 0: registered person; < 0: outsider -(id + 1)
    for (int i = 0; i < n; ++i) {
        c->expected.appendValues({ personName(i), personNumber(i), departmentOf(i) });
        if (isArrived(i)) {
            swiperIds << i;
            ++c->arrivedCount;
        }
        if (isAway(i)) {
            c->leave.appendValues({ personName(i), personNumber(i), departmentOf(i) });
            if (!isArrived(i))
                ++c->leaveLineCount;
        } else if (!isArrived(i)) {
            ++c->absentCount;
        }
    }
    for (int k = 0; k < n / 10; ++k)
        swiperIds << -(k + 1);
    SeededRandom random(20240520u + quint32(n));
    random.shuffle(swiperIds);
    const QDateTime firstSwipe(QDate(2024, 5, 20), QTime(8, 0));
    for (const int id : swiperIds) {
        const QDateTime at = firstSwipe.addSecs(random.range(0, 5400));
        if (id >= 0) {
            c->swipers.appendValues({ personName(id), personNumber(id), departmentOf(id), at });
        } else {
            const int k = -id - 1;
            c->swipers.appendValues({ outsiderName(k), outsiderNumber(k), departmentOf(k), at });
        }
    }
    return c;
}

MemoryCase& memoryCase(int n)
{
    static std::map<int, std::unique_ptr<MemoryCase>> cases;
    auto& slot = cases[n];
    if (!slot)
        slot = makeMemoryCase(n);
    return *slot;
}

// The baseline: membership by name, found with a linear locate each time.
void naiveCompute(RowTable& expected, RowTable& leave, TallyResult& result)
{
    const QString nameField = QStringLiteral("Name");
    const int exName = expected.fieldIndex(nameField);
    const int exGh = expected.fieldIndex(QStringLiteral("GH"));
    const int exDep = expected.fieldIndex(QStringLiteral("BMMC"));
    RowTable& swipers = result.swipers;
    const int swName = swipers.fieldIndex(nameField);
    const int swGh = swipers.fieldIndex(QStringLiteral("GH"));
    const int swDep = swipers.fieldIndex(QStringLiteral("BMMC"));
    const int lvName = leave.fieldIndex(nameField);
    const int lvDep = leave.fieldIndex(QStringLiteral("BMMC"));

    const int swTime = swipers.fieldIndex(AttendanceTally::SignInTimeField);
    result.arrived.createInMemory(AttendanceTally::arrivedFields());
    for (int r = 0; r < swipers.recordCount(); ++r) {
        if (expected.locate(nameField, swipers.text(r, swName)))
            result.arrived.appendValues({ swipers.value(r, swName), swipers.value(r, swGh),
                swipers.value(r, swDep), swipers.value(r, swTime) });
    }

    result.leaveLines.clear();
    for (int r = 0; r < leave.recordCount(); ++r) {
        const QString name = leave.text(r, lvName);
        if (!result.arrived.locate(nameField, name))
            result.leaveLines << name + QLatin1Char('/') + leave.text(r, lvDep);
    }

    result.absent.createInMemory(AttendanceTally::personFields());
    result.absentLines.clear();
    for (int r = 0; r < expected.recordCount(); ++r) {
        const QString name = expected.text(r, exName);
        if (result.arrived.locate(nameField, name) || leave.locate(nameField, name))
            continue;
        const QString department = expected.text(r, exDep);
        result.absent.appendValues({ name, expected.value(r, exGh), department });
        result.absentLines << FormatAbsentLine(name, department, AttendanceTally::AbsentLineGap);
    }
}

// The same figures as the ground truth of the case; otherwise a description of the difference.
QString checkResult(const MemoryCase& c, const TallyResult& result)
{
    if (result.arrived.recordCount() != c.arrivedCount
        || result.leaveLines.size() != c.leaveLineCount
        || result.absent.recordCount() != c.absentCount
        || result.absentLines.size() != c.absentCount) {
        return QStringLiteral("arrived %1/%2, leave lines %3/%4, absent %5/%6")
            .arg(result.arrived.recordCount())
            .arg(c.arrivedCount)
            .arg(result.leaveLines.size())
            .arg(c.leaveLineCount)
            .arg(result.absent.recordCount())
            .arg(c.absentCount);
    }
    return {};
}

void setTallyCounters(benchmark::State& state, const TallyResult& result)
{
    state.counters["swipers"] = result.swipers.recordCount();
    state.counters["arrived"] = result.arrived.recordCount();
    state.counters["absent"] = result.absent.recordCount();
    state.counters["leave"] = double(result.leaveLines.size());
}

void BM_TallyCompute(benchmark::State& state)
{
    MemoryCase& c = memoryCase(int(state.range(0)));
    TallyResult result;
    result.swipers.assign(c.swipers);
    AttendanceTally::compute(c.expected, c.leave, result);
    const QString wrong = checkResult(c, result);
    if (!wrong.isEmpty()) {
        state.SkipWithError(qPrintable(wrong));
        return;
    }
    for (auto _ : state) {
        AttendanceTally::compute(c.expected, c.leave, result);
        benchmark::DoNotOptimize(result.absentLines.constData());
    }
    setTallyCounters(state, result);
}

void BM_TallyComputeNaive(benchmark::State& state)
{
    MemoryCase& c = memoryCase(int(state.range(0)));
    TallyResult result;
    result.swipers.assign(c.swipers);
    for (auto _ : state) {
        naiveCompute(c.expected, c.leave, result);
        benchmark::DoNotOptimize(result.absentLines.constData());
    }
    const QString wrong = checkResult(c, result);
    if (!wrong.isEmpty())
        state.SkipWithError(qPrintable(wrong));
    setTallyCounters(state, result);
}

// What the absentee lines alone cost: the lines compute() formats for a case of N people (every
// absent one), without any membership test. Shows how much of compute() is text formatting.
void BM_FormatAbsentLines(benchmark::State& state)
{
    MemoryCase& c = memoryCase(int(state.range(0)));
    std::vector<std::pair<QString, QString>> absent;
    for (int r = 0; r < c.expected.recordCount(); ++r) {
        if (!isArrived(r) && !isAway(r))
            absent.emplace_back(c.expected.text(r, 0), c.expected.text(r, 2));
    }
    for (auto _ : state) {
        QStringList lines;
        for (const auto& person : absent)
            lines << FormatAbsentLine(person.first, person.second, AttendanceTally::AbsentLineGap);
        benchmark::DoNotOptimize(lines.constData());
    }
    state.counters["lines"] = double(absent.size());
}

// The baseline and the hashed tally must give the very same sets and lines, or the comparison means
// nothing. Checked once at 1,000 people before any timing.
bool naiveMatchesCompute()
{
    MemoryCase& c = memoryCase(1000);
    TallyResult hashed;
    hashed.swipers.assign(c.swipers);
    AttendanceTally::compute(c.expected, c.leave, hashed);
    TallyResult naive;
    naive.swipers.assign(c.swipers);
    naiveCompute(c.expected, c.leave, naive);
    if (hashed.absentLines != naive.absentLines || hashed.leaveLines != naive.leaveLines
        || hashed.arrived.recordCount() != naive.arrived.recordCount())
        return false;
    for (int r = 0; r < hashed.arrived.recordCount(); ++r) {
        if (hashed.arrived.text(r, 1) != naive.arrived.text(r, 1)
            || hashed.arrived.value(r, 3) != naive.arrived.value(r, 3))
            return false;
    }
    return checkResult(c, hashed).isEmpty();
}

// ---------------------------------------------------------------------------------------------
// Whole tally on SQLite: 20,000 registered attendees of meeting 1, 1,000,000 swipes of which
// 200,000 lie within the window at the meeting's readers.

constexpr int MeetingNumber = 1;
constexpr int ExpectedCount = 20000;
constexpr int OtherEmployees = 5000;
constexpr int SwipeRows = 1000000;
constexpr int WindowRows = 200000;
constexpr int OtherDeviceWindowRows = 100000;
constexpr int NearMissRows = 100; // one second before the start or after the end
const QString MeetingDevices = QStringLiteral("11, 12, 13");
const QList<int> MeetingDeviceList = { 11, 12, 13 };
const QList<int> OtherDeviceList = { 21, 22, 31 };
const QDate MeetingDay(2024, 5, 20);
const QTime WindowStart(8, 0, 0);
const QTime WindowEnd(9, 30, 0);

// Away: 2 % of the registered, half of them among those who swipe in the window.
bool isAwayInDatabase(int i)
{
    return i % 100 == 1 || i % 100 == 7;
}

struct Swipe
{
    qint64 at; // seconds since MeetingDay 00:00 (negative: earlier days)
    int person; // 0..: employee index; -1 - k: unknown card k
    int device;
};

struct SwipeDatabase
{
    QTemporaryDir dir;
    QString error;
    int distinctExpectedInWindow = 0; // the arrived count the tally must give
    int windowRowCount = 0;
    double buildSeconds = 0;
    std::unique_ptr<Connection> connection;
    QDateTime start { MeetingDay, WindowStart };
    QDateTime end { MeetingDay, WindowEnd };

    bool build();
};

QString employeeNumber(int person)
{
    return person >= 0 ? personNumber(person)
                       : QStringLiteral("K%1").arg(-person - 1, 6, 10, QLatin1Char('0'));
}

QString stampText(qint64 at, QHash<qint64, QString>& dayTexts)
{
    const qint64 day = at >= 0 ? at / 86400 : -((-at + 86399) / 86400);
    const int second = int(at - day * 86400);
    QString& dayText = dayTexts[day];
    if (dayText.isEmpty())
        dayText = MeetingDay.addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
    char time[32];
    std::snprintf(
        time, sizeof time, " %02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
    return dayText + QLatin1String(time);
}

bool execAll(QSqlQuery& q, const QStringList& statements, QString* error)
{
    for (const QString& sql : statements) {
        if (!q.exec(sql)) {
            *error = sql + QStringLiteral(": ") + q.lastError().text();
            return false;
        }
    }
    return true;
}

// The statement of the bare read: the window's swipes at the meeting's readers, numbers only.
QString windowReadQuery()
{
    QStringList marks;
    for (int i = 0; i < MeetingDeviceList.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("select GH from T_KQ_SJCJ where SBDZ in (%1) and SKSJ between ? and ?")
        .arg(marks.join(QStringLiteral(",")));
}

// Binds the meeting's readers and the window's ends (as the station's text) to a statement.
void bindWindow(QSqlQuery& q, const SwipeDatabase& db)
{
    int i = 0;
    for (const QVariant& device : AttendanceTally::deviceValues(MeetingDevices))
        q.bindValue(i++, device);
    q.bindValue(i++, db.connection->bindValue(db.start));
    q.bindValue(i++, db.connection->bindValue(db.end));
}

// SQLite's plan of a statement on the window, to stderr: shows which index the engine takes.
void printPlan(SwipeDatabase& db, const char* title, const QString& statement)
{
    QSqlQuery q(db.connection->database());
    if (!q.prepare(QStringLiteral("explain query plan ") + statement))
        return;
    bindWindow(q, db);
    if (!q.exec())
        return;
    std::fprintf(stderr, "plan of the %s:\n", title);
    // Rows are (id, parent, -, detail); indent each step under its parent.
    QHash<int, int> depth;
    while (q.next()) {
        const int d = depth.value(q.value(1).toInt(), -1) + 1;
        depth.insert(q.value(0).toInt(), d);
        std::fprintf(stderr, "  %s%s\n", QByteArray(2 * d, ' ').constData(),
            qPrintable(q.value(3).toString()));
    }
}

bool SwipeDatabase::build()
{
    QElapsedTimer timer;
    timer.start();
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary directory");
        return false;
    }
    // BENCH_KEEP_DB=1 leaves the database behind, to look at it with the sqlite3 shell.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP_DB"));
    const QString dbPath = dir.filePath(QStringLiteral("attendance.db"));

    // The swipes, generated first so the ground truth is known before anything is written.
    SeededRandom random(20240520u);
    const qint64 startAt = WindowStart.msecsSinceStartOfDay() / 1000;
    const qint64 endAt = WindowEnd.msecsSinceStartOfDay() / 1000;
    const int employeeCount = ExpectedCount + OtherEmployees;
    // Who swipes within the window at the meeting's readers: 60 % of the registered people,
    // 3,000 employees who are not registered and 1,000 cards of nobody in the register.
    QList<int> windowPool;
    for (int i = 0; i < ExpectedCount; ++i) {
        if (i % 10 < 6)
            windowPool << i;
    }
    for (int i = ExpectedCount; i < ExpectedCount + 3000; ++i)
        windowPool << i;
    for (int k = 0; k < 1000; ++k)
        windowPool << -1 - k;

    std::vector<Swipe> swipes;
    swipes.reserve(SwipeRows);
    QSet<int> arrivedTruth;
    auto inWindow = [&](int person) {
        if (person >= 0 && person < ExpectedCount)
            arrivedTruth.insert(person);
    };
    // Both ends of the window count: two registered people outside the pool swipe exactly at
    // the start and at the end and nowhere else within the window.
    swipes.push_back({ startAt, 10006, MeetingDeviceList.at(0) });
    swipes.push_back({ endAt, 10016, MeetingDeviceList.at(1) });
    inWindow(10006);
    inWindow(10016);
    while (int(swipes.size()) < WindowRows) {
        const int person = random.pick(windowPool);
        swipes.push_back(
            { random.range(int(startAt), int(endAt)), person, random.pick(MeetingDeviceList) });
        inWindow(person);
    }
    // Registered people outside the pool who miss the window by one second: they must not count.
    for (int k = 0; k < NearMissRows; ++k) {
        const int person = (k / 2) * 10 + 6; // i % 10 == 6: never in the window pool
        swipes.push_back(
            { k % 2 ? endAt + 1 : startAt - 1, person, random.pick(MeetingDeviceList) });
    }
    for (int k = 0; k < OtherDeviceWindowRows; ++k) {
        const int person = random.chance(500) ? random.range(0, ExpectedCount - 1)
                                              : random.range(0, employeeCount - 1);
        swipes.push_back(
            { random.range(int(startAt), int(endAt)), person, random.pick(OtherDeviceList) });
    }
    // Everything else lies outside the window: earlier days, or the meeting day before the
    // window's start or after its end, at any reader.
    QList<int> allDevices = MeetingDeviceList + OtherDeviceList;
    while (int(swipes.size()) < SwipeRows) {
        qint64 at;
        if (random.chance(850)) {
            at = qint64(random.range(-60, -1)) * 86400 + random.range(0, 86399);
        } else if (random.chance(500)) {
            at = random.range(0, int(startAt) - 2);
        } else {
            at = random.range(int(endAt) + 2, 86399);
        }
        swipes.push_back({ at, random.range(0, employeeCount - 1), random.pick(allDevices) });
    }
    windowRowCount = WindowRows;
    distinctExpectedInWindow = int(arrivedTruth.size());
    // Readers write in time order, so the row ids follow the swipe times.
    std::stable_sort(
        swipes.begin(), swipes.end(), [](const Swipe& a, const Swipe& b) { return a.at < b.at; });

    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-build"));
        db.setDatabaseName(dbPath);
        if (!db.open()) {
            error = db.lastError().text();
            return false;
        }
        QSqlQuery q(db);
        // Tables first; the indexes of the schema are built after the rows, which gives the
        // same file in a fraction of the time.
        const QStringList schema
            = AttendanceSchema::createStatements(AttendanceSchema::Dialect::SQLite);
        QStringList tables, indexes;
        for (const QString& sql : schema)
            (sql.startsWith(QLatin1String("create index")) ? indexes : tables) << sql;
        if (!execAll(q, { QStringLiteral("pragma synchronous = off") }, &error)
            || !execAll(q, tables, &error))
            return false;
        db.transaction();

        q.prepare(QStringLiteral("insert into T_KQ_HYDJ (HYBH, HYMC, RQ, KSSJ, JSSJ, FSJ, SBDZ) "
                                 "values (?, ?, ?, '08:30', '09:30', '00:30', ?)"));
        q.addBindValue(MeetingNumber);
        q.addBindValue(QStringLiteral("全体职工大会"));
        q.addBindValue(
            MeetingDay.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
        q.addBindValue(MeetingDevices);
        if (!q.exec()) {
            error = q.lastError().text();
            return false;
        }

        q.prepare(QStringLiteral(
            "insert into T_GLZX_YGWH (GH, XM, BMMC, XB, ZW) values (?, ?, ?, ?, ?)"));
        for (int i = 0; i < employeeCount; ++i) {
            q.bindValue(0, personNumber(i));
            q.bindValue(1, personName(i));
            q.bindValue(2, departmentOf(i));
            q.bindValue(3, i % 3 ? QStringLiteral("男") : QStringLiteral("女"));
            q.bindValue(4, QStringLiteral("职员"));
            if (!q.exec()) {
                error = q.lastError().text();
                return false;
            }
        }

        // Meeting 1: the 20,000 expected, 2 % away; meeting 2: 5,000 others, so the meeting
        // filter matters.
        q.prepare(QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC) values (?, ?, ?)"));
        for (int i = 0; i < ExpectedCount + 5000; ++i) {
            const bool first = i < ExpectedCount;
            q.bindValue(0, first ? MeetingNumber : MeetingNumber + 1);
            q.bindValue(1, personNumber(first ? i : i - ExpectedCount + 10000));
            q.bindValue(2, first && isAwayInDatabase(i) ? 1 : 0);
            if (!q.exec()) {
                error = q.lastError().text();
                return false;
            }
        }

        QHash<qint64, QString> dayTexts;
        q.prepare(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ, SXBZT, SFHMD, SJLX) "
                                 "values (?, ?, ?, 0, 0, 0)"));
        for (const Swipe& s : swipes) {
            q.bindValue(0, employeeNumber(s.person));
            q.bindValue(1, stampText(s.at, dayTexts));
            q.bindValue(2, s.device);
            if (!q.exec()) {
                error = q.lastError().text();
                return false;
            }
        }
        if (!db.commit()) {
            error = db.lastError().text();
            return false;
        }
        if (!execAll(q, indexes, &error))
            return false;
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-build"));

    QFile udl(dir.filePath(QStringLiteral("ado.udl")));
    if (!udl.open(QIODevice::WriteOnly)
        || udl.write(
               DataLink::encodeUdl(QStringLiteral("Provider=SQLite;Data Source=attendance.db")))
            < 0) {
        error = QStringLiteral("cannot write ado.udl");
        return false;
    }
    udl.close();
    QDir::setCurrent(dir.path());
    connection = std::make_unique<Connection>(QStringLiteral("bench-tally"));
    if (!connection->open()) {
        error = connection->lastError();
        return false;
    }
    buildSeconds = timer.elapsed() / 1000.0;
    std::fprintf(stderr, "SQLite database with %d swipes built in %.1f s in %s\n", SwipeRows,
        buildSeconds, qPrintable(dir.path()));
    printPlan(*this, "sign-in query",
        AttendanceTally::signInQuery(
            int(MeetingDeviceList.size()), AttendanceTally::shapeFor(connection->driverName())));
    printPlan(*this, "bare window read", windowReadQuery());
    return true;
}

std::unique_ptr<SwipeDatabase>& swipeDatabaseSlot()
{
    static std::unique_ptr<SwipeDatabase> db;
    return db;
}

// Built on first use, once per process; the file stays for every later run.
SwipeDatabase& swipeDatabase()
{
    auto& slot = swipeDatabaseSlot();
    if (!slot) {
        slot = std::make_unique<SwipeDatabase>();
        if (!slot->build())
            std::fprintf(
                stderr, "building the SQLite database failed: %s\n", qPrintable(slot->error));
    }
    return *slot;
}

// The bare read of the window's swipes, as the station's driver reads them. Returns the number of
// rows, or -1 when the statement failed.
int readWindow(SwipeDatabase& db, QSet<QString>* distinct = nullptr)
{
    QSqlQuery q(db.connection->database());
    q.setForwardOnly(true);
    if (!q.prepare(windowReadQuery()))
        return -1;
    bindWindow(q, db);
    if (!q.exec())
        return -1;
    int rows = 0;
    while (q.next()) {
        const QVariant gh = q.value(0);
        benchmark::DoNotOptimize(gh.constData());
        if (distinct)
            distinct->insert(gh.toString());
        ++rows;
    }
    return q.lastError().isValid() ? -1 : rows;
}

bool loadMeetingSets(SwipeDatabase& db, RowTable& expected, RowTable& leave)
{
    return OpenSql(*db.connection, expected, BoardQueries::expectedList(), { MeetingNumber })
        && OpenSql(*db.connection, leave, BoardQueries::leaveSet(), { MeetingNumber });
}

void BM_SqliteTallyRun(benchmark::State& state)
{
    SwipeDatabase& db = swipeDatabase();
    if (!db.connection) {
        state.SkipWithError(qPrintable(db.error));
        return;
    }
    RowTable expected(QStringLiteral("ads_expected"));
    RowTable leave(QStringLiteral("ads_leave"));
    if (!loadMeetingSets(db, expected, leave) || expected.recordCount() != ExpectedCount) {
        state.SkipWithError("loading the expected and away sets failed");
        return;
    }
    QString error;
    const std::optional<TallyResult> check
        = tallyOnce(*db.connection, expected, leave, MeetingDevices, db.start, db.end, &error);
    if (!check) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    if (check->arrived.recordCount() != db.distinctExpectedInWindow) {
        state.SkipWithError(qPrintable(
            QStringLiteral("arrived %1, but %2 distinct expected people swiped in the window")
                .arg(check->arrived.recordCount())
                .arg(db.distinctExpectedInWindow)));
        return;
    }
    for (auto _ : state) {
        std::optional<TallyResult> result
            = tallyOnce(*db.connection, expected, leave, MeetingDevices, db.start, db.end, &error);
        if (!result) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(&*result);
    }
    setTallyCounters(state, *check);
    state.counters["expected"] = expected.recordCount();
    state.counters["truth_arrived"] = db.distinctExpectedInWindow;
}

// The bare read with the numbers made distinct on the client (a QSet), for comparison with the
// engine's own de-duplication inside the sign-in query.
void BM_SqliteBareWindowReadDistinct(benchmark::State& state)
{
    SwipeDatabase& db = swipeDatabase();
    if (!db.connection) {
        state.SkipWithError(qPrintable(db.error));
        return;
    }
    QSet<QString> distinct;
    for (auto _ : state) {
        distinct.clear();
        if (readWindow(db, &distinct) != db.windowRowCount) {
            state.SkipWithError("the bare read failed");
            break;
        }
    }
    state.counters["distinct"] = double(distinct.size());
}

// The two halves of the whole tally, to show where its time goes: the sign-in query into the
// swipers set (through OpenSql), and compute() on the sets it gave.
void BM_SqliteSignInQueryOnly(benchmark::State& state)
{
    SwipeDatabase& db = swipeDatabase();
    if (!db.connection) {
        state.SkipWithError(qPrintable(db.error));
        return;
    }
    const QVariantList devices = AttendanceTally::deviceValues(MeetingDevices);
    RowTable swipers(QStringLiteral("ads_Result"));
    for (auto _ : state) {
        if (!AttendanceTally::loadSwipers(*db.connection, swipers, devices, db.start, db.end)) {
            state.SkipWithError(qPrintable(db.connection->lastError()));
            break;
        }
    }
    state.counters["swipers"] = swipers.isOpen() ? swipers.recordCount() : 0;
}

void BM_SqliteComputeOnly(benchmark::State& state)
{
    SwipeDatabase& db = swipeDatabase();
    if (!db.connection) {
        state.SkipWithError(qPrintable(db.error));
        return;
    }
    RowTable expected(QStringLiteral("ads_expected"));
    RowTable leave(QStringLiteral("ads_leave"));
    TallyResult result;
    if (!loadMeetingSets(db, expected, leave)
        || !AttendanceTally::loadSwipers(*db.connection, result.swipers,
            AttendanceTally::deviceValues(MeetingDevices), db.start, db.end)) {
        state.SkipWithError("loading the sets failed");
        return;
    }
    for (auto _ : state) {
        AttendanceTally::compute(expected, leave, result);
        benchmark::DoNotOptimize(result.absentLines.constData());
    }
    setTallyCounters(state, result);
}

void BM_SqliteBareWindowRead(benchmark::State& state)
{
    SwipeDatabase& db = swipeDatabase();
    if (!db.connection) {
        state.SkipWithError(qPrintable(db.error));
        return;
    }
    const int rows = readWindow(db);
    if (rows != db.windowRowCount) {
        state.SkipWithError(qPrintable(
            QStringLiteral("read %1 rows, expected %2").arg(rows).arg(db.windowRowCount)));
        return;
    }
    for (auto _ : state) {
        if (readWindow(db) != rows) {
            state.SkipWithError("the bare read failed");
            break;
        }
    }
    state.counters["rows"] = rows;
}

BENCHMARK(BM_TallyCompute)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Quadratic: 100,000 would take minutes per iteration, so the baseline stops at 10,000.
BENCHMARK(BM_TallyComputeNaive)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FormatAbsentLines)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SqliteTallyRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteBareWindowRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteBareWindowReadDistinct)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteSignInQueryOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteComputeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------------------------
// The console output plus the median real time of every benchmark, for the checks at the end.

bool onTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(fileno(stdout)) != 0;
#endif
}

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so redirected output stays plain text.
    RecordingReporter()
        : ConsoleReporter(onTerminal() ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            QString name = QString::fromStdString(run.run_name.str());
            name.remove(QStringLiteral("/real_time"));
            // Milliseconds, whatever unit the benchmark shows.
            const double ms
                = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            if (median)
                m_medians[name] = ms;
            else
                m_times[name].push_back(ms);
        }
        ConsoleReporter::ReportRuns(reports);
    }

    // Median over repetitions (the reported one, else over the runs seen); negative when the
    // benchmark did not run.
    double millis(const QString& name) const
    {
        const auto reported = m_medians.find(name);
        if (reported != m_medians.end())
            return reported->second;
        const auto it = m_times.find(name);
        if (it == m_times.end() || it->second.empty())
            return -1;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

private:
    std::map<QString, std::vector<double>> m_times;
    std::map<QString, double> m_medians; // from the aggregates, when only those are reported
};

// Prints one ratio check; returns false only when both figures exist and the limit is broken.
bool printCheck(const RecordingReporter& reporter, const char* what, const QString& top,
    const QString& bottom, double limit)
{
    const double a = reporter.millis(top);
    const double b = reporter.millis(bottom);
    if (a < 0 || b <= 0) {
        std::printf("%-44s not measured in this run\n", what);
        return true;
    }
    const double ratio = a / b;
    const bool pass = ratio <= limit;
    std::printf("%-44s %9.3f ms / %9.3f ms = %6.2f (limit %.1f): %s\n", what, a, b, ratio, limit,
        pass ? "PASS" : "FAIL");
    return pass;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString startDir = QDir::currentPath();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!naiveMatchesCompute()) {
        std::fprintf(stderr, "the naive and the hashed tally disagree at 1,000 people\n");
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    bool ok = printCheck(reporter, "compute(100000) / compute(10000)",
        QStringLiteral("BM_TallyCompute/100000"), QStringLiteral("BM_TallyCompute/10000"), 12.0);
    ok = printCheck(reporter, "SQLite tally run / bare window read",
             QStringLiteral("BM_SqliteTallyRun"), QStringLiteral("BM_SqliteBareWindowRead"), 0.5)
        && ok;
    // Leave the temporary directory before it is removed with the database.
    QDir::setCurrent(startDir);
    swipeDatabaseSlot().reset();
    benchmark::Shutdown();
    return ok ? 0 : 2;
}
