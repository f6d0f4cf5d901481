// Tests of the board's database worker: the deadline, stuck workers and what each reply says.
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/RowTable.h"
#include "data/StatementWatch.h"
#include "data/StationError.h"
#include "logic/db/BoardDatabase.h"
#include "logic/db/BoardWorker.h"
#include "tests/support/TestDatabase.h"

#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Generous: a worker thread under a sanitizer or on a busy machine may take seconds to start.
constexpr int Patience = 20000;
// Short, so a held statement passes it soon; the tests never wait for it to pass in time.
constexpr int Deadline = 300;

// The jobs of these tests answer with a number.
using Job = std::function<int(Connection&)>;

// Holds a job inside a statement on the worker's own watch until the test opens it: the
// deadline sees a statement running, as with a driver call the server does not answer.
struct Gate
{
    QSemaphore entered; // released once the job is inside the statement
    QSemaphore opened; // the job leaves the statement when it can take one
    std::atomic<QThread*> thread { nullptr }; // the worker's thread, noted before entering

    void open() { opened.release(1000); }
    // Waits, handling events, until the job is inside the statement.
    bool waitEntered()
    {
        return QTest::qWaitFor([this] { return entered.tryAcquire(); }, Patience);
    }
};

// What a reply says, in one line: "A done 7", "A failed: text", "A given up", "A late done 7",
// "A late never ran".
template <typename T> QString said(const QString& name, const Reply<T>& reply)
{
    QString line = name + (reply.late() ? QStringLiteral(" late") : QString());
    switch (reply.state()) {
    case Reply<T>::State::Value:
        return line + QStringLiteral(" done %1").arg(reply.value());
    case Reply<T>::State::Failed:
        return line + QStringLiteral(" failed: ") + reply.failure().text;
    case Reply<T>::State::GivenUp:
        return line + QStringLiteral(" given up");
    case Reply<T>::State::NeverRan:
        return line + QStringLiteral(" never ran");
    }
    return line;
}

// The replies a board heard, in order, as said() puts them.
class Heard
{
public:
    std::function<void(Reply<int>)> reply(const QString& name)
    {
        return [this, name](Reply<int> reply) {
            calls << said(name, reply);
            last.emplace(std::move(reply));
        };
    }

    QStringList calls;
    std::optional<Reply<int>> last;
};

// The lines of the "station.database" category logged while it lives.
class DatabaseLog
{
public:
    DatabaseLog()
    {
        s_lines.clear();
        s_previous = qInstallMessageHandler(&DatabaseLog::handle);
    }
    ~DatabaseLog() { qInstallMessageHandler(s_previous); }

    // The lines that hold the text given.
    static int count(const QString& text)
    {
        const QMutexLocker locker(&s_lock);
        return int(s_lines.filter(text).size());
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (qstrcmp(context.category, "station.database") == 0) {
            const QMutexLocker locker(&s_lock);
            s_lines << text;
        }
        s_previous(type, context, text);
    }

    static inline QMutex s_lock;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// The line of a worker given up on in a call.
const QString GivenUpLine = QStringLiteral("given up on;");

} // namespace

Q_DECLARE_METATYPE(Job)
Q_DECLARE_METATYPE(Connection::Failure)

class TestBoardDatabase : public QObject
{
    Q_OBJECT

private:
    std::vector<std::shared_ptr<Gate>> m_gates;

    std::shared_ptr<Gate> gate()
    {
        m_gates.push_back(std::make_shared<Gate>());
        return m_gates.back();
    }

    // A job that waits at the gate inside a statement (or inside opening the connection),
    // then runs afterwards, still on the worker's thread, and answers with its answer.
    static Job held(const std::shared_ptr<Gate>& gate, bool opening = false,
        const std::function<int()>& afterwards = {})
    {
        return [gate, opening, afterwards](Connection& connection) {
            gate->thread = QThread::currentThread();
            {
                const StatementWatch::Scope statement(connection.watch(), opening);
                gate->entered.release();
                gate->opened.acquire();
            }
            return afterwards ? afterwards() : 1;
        };
    }

    // A job that notes the thread it ran on. The thread object lives until this thread lets
    // it go: a QPointer to it is made here, from the noted value, once the job is done.
    static Job noteThread(std::atomic<QThread*>* thread)
    {
        return [thread](Connection& connection) {
            const StatementWatch::Scope statement(connection.watch());
            *thread = QThread::currentThread();
            return 2;
        };
    }

private slots:
    void init() { QCOMPARE(BoardDatabase::stuckWorkers(), 0); }

    // Every case lets go of what it held and waits for its workers: the count of stuck workers
    // is the process's, and the next case starts from none.
    void cleanup()
    {
        for (const std::shared_ptr<Gate>& gate : m_gates)
            gate->open();
        m_gates.clear();
        QVERIFY(BoardDatabase::waitForStuckWorkers(Patience));
    }

    void watchReadsOneCall()
    {
        StatementWatch watch;
        QCOMPARE(watch.read().runningFor, -1);
        QVERIFY(!watch.read().opening);
        watch.begin(true);
        QVERIFY(watch.read().runningFor >= 0);
        QVERIFY(watch.read().opening);
        // The probe inside a failed statement: the clock starts again, as a plain statement.
        watch.begin(false);
        QVERIFY(watch.read().runningFor >= 0);
        QVERIFY(!watch.read().opening);
        watch.end();
        QVERIFY(watch.read().runningFor >= 0);
        watch.end();
        QCOMPARE(watch.read().runningFor, -1);
        QVERIFY(!watch.read().opening);
        // A stray end with nothing running leaves the watch idle, and the next call counts.
        watch.end();
        QCOMPARE(watch.runningFor(), -1);
        watch.begin(true);
        QVERIFY(watch.runningFor() >= 0);
        QVERIFY(watch.opening());
        watch.end();
        QCOMPARE(watch.runningFor(), -1);
    }

    void workInTimeCompletes()
    {
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
        std::atomic<bool> inJob { false };
        db.request(
            [&inJob](Connection& connection) {
                const StatementWatch::Scope statement(connection.watch());
                inJob = BoardWorker::running() != nullptr && BoardWorker::runningTicket() != 0;
                return 7;
            },
            heard.reply(QStringLiteral("A")));
        QVERIFY(!db.idle());
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        QCOMPARE(heard.calls, QStringList { QStringLiteral("A done 7") });
        QVERIFY(inJob);
        QVERIFY(BoardWorker::running() == nullptr);
        QCOMPARE(gaveUp.count(), 0);
        QCOMPARE(BoardDatabase::stuckWorkers(), 0);
    }

    // Each way a job can end on its worker, and the one reply it gives.
    void jobOutcome_data()
    {
        QTest::addColumn<Job>("job");
        QTest::addColumn<QString>("heard");
        QTest::addColumn<Connection::Failure>("kind");

        QTest::newRow("value") << Job([](Connection&) { return 42; }) << QStringLiteral("A done 42")
                               << Connection::Failure::None;
        QTest::newRow("station error")
            << Job([](Connection&) -> int { throw StationError(QStringLiteral("会议不存在")); })
            << QStringLiteral("A failed: 会议不存在") << Connection::Failure::Statement;
        QTest::newRow("standard exception")
            << Job([](Connection&) -> int { throw std::runtime_error("out of range"); })
            << QStringLiteral("A failed: out of range") << Connection::Failure::Statement;
        // A password in any exception's text is masked, as in every StationError.
        QTest::newRow("standard exception with a password")
            << Job([](Connection&) -> int { throw std::runtime_error("login Pwd=hush;"); })
            << QStringLiteral("A failed: login Pwd=***;") << Connection::Failure::Statement;
        QTest::newRow("failure of its own kind") << Job([](Connection&) -> int {
            throw JobFailed { { Connection::Failure::Timeout, QStringLiteral("锁等待") } };
        }) << QStringLiteral("A failed: 锁等待") << Connection::Failure::Timeout;
        QTest::newRow("driver failure with nothing said") << Job([](Connection& c) -> int {
            c.setLastFailure(Connection::Failure::Connection);
            throw JobFailed::from(c, QStringLiteral("连接中断"));
        }) << QStringLiteral("A failed: 连接中断") << Connection::Failure::Connection;
        QTest::newRow("anything else")
            << Job([](Connection&) -> int { throw 3; }) << QStringLiteral("A failed: 发生未知错误")
            << Connection::Failure::Statement;
    }

    void jobOutcome()
    {
        QFETCH(Job, job);
        QFETCH(QString, heard);
        QFETCH(Connection::Failure, kind);
        Heard replies;
        BoardDatabase db;
        db.setDeadline(Deadline);
        db.request(job, replies.reply(QStringLiteral("A")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        QCOMPARE(replies.calls, QStringList { heard });
        QVERIFY(!replies.last->late());
        if (kind != Connection::Failure::None)
            QCOMPARE(replies.last->failure().kind, kind);
    }

    // A job that throws ends there: the worker goes on with the next job, on the same thread,
    // and each job's end is announced.
    void throwingJobKeepsWorker()
    {
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        std::atomic<QThread*> first { nullptr };
        std::atomic<QThread*> second { nullptr };
        db.request(
            [&first](Connection&) -> int {
                first = QThread::currentThread();
                throw std::runtime_error("broken");
            },
            heard.reply(QStringLiteral("A")));
        db.request(noteThread(&second), heard.reply(QStringLiteral("B")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        const QStringList expected { QStringLiteral("A failed: broken"),
            QStringLiteral("B done 2") };
        QCOMPARE(heard.calls, expected);
        QVERIFY(first.load() != nullptr);
        QCOMPARE(second.load(), first.load());
    }

    // The worker's own barrier, under any job: what escapes a job ends it there, and done()
    // and ended() follow all the same.
    void workerBarrierAnnouncesEnd()
    {
        BoardWorker worker(QStringLiteral("Rs1#barrier"), 1);
        QSignalSpy done(&worker, &BoardWorker::done);
        QSignalSpy ended(&worker, &BoardWorker::ended);
        worker.run(
            5, [](Connection&) { throw std::runtime_error("escaped"); }, true);
        worker.run(6, [](Connection&) { throw 1; });
        QCOMPARE(done.count(), 2);
        QCOMPARE(done.at(0).at(0).toULongLong(), 5u);
        QCOMPARE(done.at(1).at(0).toULongLong(), 6u);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toULongLong(), 5u);
        QVERIFY(ended.at(0).at(1).toBool());
        QVERIFY(BoardWorker::running() == nullptr);
        QCOMPARE(BoardWorker::runningTicket(), 0u);
    }

    // A statement the server refuses, turned into the job's failure through JobFailed::from:
    // a refused statement, with the driver's own text.
    void driverRefusal_data() { TestDatabase::addBackendRows("refused statement"); }

    void driverRefusal()
    {
        STATION_SETUP_DB(fixture);
        Heard heard;
        BoardDatabase db;
        auto driverText = std::make_shared<QString>();
        db.request(
            [driverText](Connection& c) -> int {
                if (ExecuteSql(c, QStringLiteral("update NO_SUCH_TABLE set X = 1")))
                    return 0;
                *driverText = c.lastError();
                throw JobFailed::from(c, QStringLiteral("unused"));
            },
            heard.reply(QStringLiteral("A")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        QCOMPARE(heard.calls.size(), 1);
        QVERIFY(heard.last);
        QCOMPARE(heard.last->state(), Reply<int>::State::Failed);
        QCOMPARE(heard.last->failure().kind, Connection::Failure::Statement);
        QVERIFY2(driverText->contains(QStringLiteral("no_such_table"), Qt::CaseInsensitive),
            qPrintable(*driverText));
        QCOMPARE(heard.last->failure().text, *driverText);
    }

    void deadlineGivesUp_data()
    {
        QTest::addColumn<bool>("opening");
        QTest::addColumn<Connection::Failure>("kind");
        QTest::newRow("statement") << false << Connection::Failure::Timeout;
        // Opening the connection has three times the limit, but is given up on all the same;
        // the failure is the connection's.
        QTest::newRow("opening the connection") << true << Connection::Failure::Connection;
    }

    void deadlineGivesUp()
    {
        QFETCH(bool, opening);
        QFETCH(Connection::Failure, kind);
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
        const std::shared_ptr<Gate> a = gate();
        db.request(held(a, opening), heard.reply(QStringLiteral("A")));
        QVERIFY(a->waitEntered());
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);
        QCOMPARE(heard.calls, QStringList { QStringLiteral("A given up") });
        QVERIFY(heard.last->givenUp());
        QVERIFY(!heard.last->ok());
        QCOMPARE(heard.last->failure().kind, kind);
        QCOMPARE(heard.last->failure().text, db.noAnswerText());
        QVERIFY(db.idle());
        // The held call has not returned: its worker is stuck until it does.
        QCOMPARE(BoardDatabase::stuckWorkers(), 1);

        // The value the job gives afterwards is never read, and no second reply comes.
        a->open();
        QVERIFY(BoardDatabase::waitForStuckWorkers(Patience));
        QCoreApplication::processEvents();
        QCOMPARE(heard.calls, QStringList { QStringLiteral("A given up") });
        QCOMPARE(gaveUp.count(), 1);
    }

    void queuedWorkHearsNotCompleted()
    {
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
        const std::shared_ptr<Gate> a = gate();
        auto ranBehind = std::make_shared<std::atomic<int>>(0);
        const Job behind = [ranBehind](Connection&) { return ++*ranBehind; };
        db.request(held(a), heard.reply(QStringLiteral("A")));
        db.request(behind, heard.reply(QStringLiteral("B")));
        db.request(behind, heard.reply(QStringLiteral("C")));
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);
        const QStringList expected { QStringLiteral("A given up"), QStringLiteral("B given up"),
            QStringLiteral("C given up") };
        QCOMPARE(heard.calls, expected);
        QVERIFY(db.idle());

        // What was queued behind the held call never runs on the abandoned worker.
        a->open();
        QVERIFY(BoardDatabase::waitForStuckWorkers(Patience));
        QCoreApplication::processEvents();
        QCOMPARE(ranBehind->load(), 0);
        QCOMPARE(heard.calls, expected);
    }

    void freshWorkerServesNext()
    {
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
        const std::shared_ptr<Gate> a = gate();
        db.request(held(a), heard.reply(QStringLiteral("A")));
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);

        // The held call still has its worker; the next work does not queue behind it.
        std::atomic<QThread*> b { nullptr };
        std::atomic<QThread*> c { nullptr };
        db.request(noteThread(&b), heard.reply(QStringLiteral("B")));
        db.request(noteThread(&c), heard.reply(QStringLiteral("C")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        const QStringList expected { QStringLiteral("A given up"), QStringLiteral("B done 2"),
            QStringLiteral("C done 2") };
        QCOMPARE(heard.calls, expected);
        QCOMPARE(BoardDatabase::stuckWorkers(), 1);
        QVERIFY(b.load() != nullptr);
        QVERIFY(b.load() != QThread::currentThread());
        QVERIFY(b.load() != a->thread.load());
        QCOMPARE(c.load(), b.load()); // the fresh worker goes on serving

        a->open();
        QVERIFY(BoardDatabase::waitForStuckWorkers(Patience));
        QCoreApplication::processEvents();
        QCOMPARE(heard.calls, expected);
        QCOMPARE(gaveUp.count(), 1);
    }

    void refusedPastStuckLimit()
    {
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
        QStringList expected;
        std::vector<std::shared_ptr<Gate>> held;
        for (int i = 0; i < BoardDatabase::MaxStuckWorkers; ++i) {
            const QString name = QStringLiteral("held %1").arg(i + 1);
            held.push_back(gate());
            db.request(this->held(held.back()), heard.reply(name));
            QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), i + 1, Patience);
            QCOMPARE(BoardDatabase::stuckWorkers(), i + 1);
            expected << name + QStringLiteral(" given up");
        }
        QCOMPARE(heard.calls, expected);

        // No worker is started past the limit: the request is refused before it returns, as
        // the connection's failure; a write never runs.
        auto ran = std::make_shared<std::atomic<int>>(0);
        const Job count = [ran](Connection&) { return ++*ran; };
        db.request(count, heard.reply(QStringLiteral("refused")));
        expected << QStringLiteral("refused given up");
        QCOMPARE(heard.calls, expected);
        QCOMPARE(db.lastGiveUp(), BoardDatabase::GiveUp::NoWorker);
        QCOMPARE(heard.last->failure().kind, Connection::Failure::Connection);
        db.write(count, heard.reply(QStringLiteral("refused write")));
        expected << QStringLiteral("refused write never ran");
        QCOMPARE(heard.calls, expected);
        QVERIFY(db.idle());
        QCOMPARE(BoardDatabase::stuckWorkers(), BoardDatabase::MaxStuckWorkers);

        // One held call returns: below the limit again, work runs.
        held.front()->open();
        QTRY_COMPARE_WITH_TIMEOUT(
            BoardDatabase::stuckWorkers(), BoardDatabase::MaxStuckWorkers - 1, Patience);
        db.request(count, heard.reply(QStringLiteral("after")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        expected << QStringLiteral("after done 1");
        QCOMPARE(heard.calls, expected);
        QCOMPARE(ran->load(), 1);
        QCOMPARE(gaveUp.count(), BoardDatabase::MaxStuckWorkers);
    }

    // A worker given up on that still announces its job as done: the announcement completes
    // nothing, neither the given-up work again nor the work on the fresh worker.
    void lateDoneIgnored()
    {
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
        const std::shared_ptr<Gate> a = gate();
        auto announced = std::make_shared<std::atomic<bool>>(false);
        // As if the worker had looked whether it was given up just before the deadline passed.
        const auto announce = [announced] {
            BoardWorker* worker = BoardWorker::running();
            if (!worker)
                return 0;
            emit worker->done(BoardWorker::runningTicket());
            *announced = true;
            return 1;
        };
        db.request(held(a, false, announce), heard.reply(QStringLiteral("A")));
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);

        const std::shared_ptr<Gate> b = gate();
        db.request(held(b), heard.reply(QStringLiteral("B")));
        QVERIFY(b->waitEntered());

        a->open();
        QTRY_VERIFY_WITH_TIMEOUT(announced->load(), Patience);
        QVERIFY(BoardDatabase::waitForStuckWorkers(Patience));
        // The announcement was made before the worker's thread ended: anything it queued here
        // arrives now.
        QCoreApplication::processEvents();
        QCOMPARE(heard.calls, QStringList { QStringLiteral("A given up") });
        QVERIFY(!db.idle());

        b->open();
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        const QStringList expected { QStringLiteral("A given up"), QStringLiteral("B done 1") };
        QCOMPARE(heard.calls, expected);
        QCOMPARE(gaveUp.count(), 1);
    }

    // A write answered in time answers once; given up on, a late reply follows once the job
    // can no longer run: what it gave when it ran on its abandoned worker, never ran when it
    // was queued behind the held one.
    void writeReportsLate_data()
    {
        QTest::addColumn<bool>("behind");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ran to its end")
            << false << false
            << QStringList { QStringLiteral("W given up"), QStringLiteral("W late done 1") };
        QTest::newRow("failed on its abandoned worker")
            << false << true
            << QStringList { QStringLiteral("W given up"),
                   QStringLiteral("W late failed: 主键冲突") };
        QTest::newRow("never ran, queued behind")
            << true << false
            << QStringList { QStringLiteral("W given up"), QStringLiteral("W late never ran") };
    }

    void writeReportsLate()
    {
        QFETCH(bool, behind);
        QFETCH(bool, throws);
        QFETCH(QStringList, expected);
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
        const std::shared_ptr<Gate> a = gate();
        const auto afterwards = [throws]() -> int {
            if (throws)
                throw StationError(QStringLiteral("主键冲突"));
            return 1;
        };
        if (behind) {
            db.request(held(a), heard.reply(QStringLiteral("held")));
            db.write([](Connection&) { return 9; }, heard.reply(QStringLiteral("W")));
            expected.prepend(QStringLiteral("held given up"));
        } else
            db.write(held(a, false, afterwards), heard.reply(QStringLiteral("W")));
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);
        QCOMPARE(heard.calls, expected.mid(0, expected.size() - 1));

        a->open();
        QTRY_COMPARE_WITH_TIMEOUT(heard.calls, expected, Patience);
        QVERIFY(heard.last->late());
        QVERIFY(BoardDatabase::waitForStuckWorkers(Patience));
        QCoreApplication::processEvents();
        QCOMPARE(heard.calls, expected);
    }

    void writeInTimeAnswersOnce()
    {
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        db.write([](Connection&) { return 4; }, heard.reply(QStringLiteral("W")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        // Anything the worker still announced for it has arrived by now.
        std::atomic<QThread*> noted { nullptr };
        db.request(noteThread(&noted), heard.reply(QStringLiteral("B")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        const QStringList expected { QStringLiteral("W done 4"), QStringLiteral("B done 2") };
        QCOMPARE(heard.calls, expected);
    }

    // Requests on one lane: only the newest is answered; out() holds while one is out.
    void laneKeepsNewest_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one") << 1 << QStringList { QStringLiteral("R1 done 1") };
        QTest::newRow("two") << 2 << QStringList { QStringLiteral("R2 done 2") };
        QTest::newRow("three") << 3 << QStringList { QStringLiteral("R3 done 3") };
    }

    void laneKeepsNewest()
    {
        QFETCH(int, requests);
        QFETCH(QStringList, expected);
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Patience);
        RequestLane lane;
        QVERIFY(!lane.out());
        // The first is held, so every later one is made while the earlier are still out.
        const std::shared_ptr<Gate> a = gate();
        db.request(held(a), heard.reply(QStringLiteral("R1")), { &lane });
        for (int i = 2; i <= requests; ++i) {
            db.request([i](Connection&) { return i; }, heard.reply(QStringLiteral("R%1").arg(i)),
                { &lane });
        }
        QVERIFY(a->waitEntered());
        QVERIFY(lane.out());
        a->open();
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        QCOMPARE(heard.calls, expected);
        QVERIFY(!lane.out());
    }

    // A superseded request given up on: the newest's reply tells it, the older stay silent.
    void laneGivenUp()
    {
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        RequestLane lane;
        const std::shared_ptr<Gate> a = gate();
        db.request(held(a), heard.reply(QStringLiteral("R1")), { &lane });
        db.request([](Connection&) { return 2; }, heard.reply(QStringLiteral("R2")), { &lane });
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        QCOMPARE(heard.calls, QStringList { QStringLiteral("R2 given up") });
        QVERIFY(!lane.out());
    }

    // A reply made for an earlier generation is dropped; one of the current one comes.
    void generationDropsOlder_data()
    {
        QTest::addColumn<bool>("advance");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("same generation") << false << QStringList { QStringLiteral("G done 1") };
        QTest::newRow("moved on") << true << QStringList {};
    }

    void generationDropsOlder()
    {
        QFETCH(bool, advance);
        QFETCH(QStringList, expected);
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Patience);
        Generation generation;
        RequestLane lane;
        const std::shared_ptr<Gate> a = gate();
        db.request(held(a), heard.reply(QStringLiteral("G")), { &lane, &generation });
        QVERIFY(a->waitEntered());
        if (advance)
            generation.advance();
        a->open();
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        QCOMPARE(heard.calls, expected);
        // Dropped or answered, the lane is free again.
        QVERIFY(!lane.out());
    }

    // The board closing while a call is held: it does not wait for the call, announces nothing,
    // and the worker ends by itself once the call returns.
    void closingLeavesHeldWorker()
    {
        Heard heard;
        auto db = std::make_unique<BoardDatabase>();
        const std::shared_ptr<Gate> a = gate();
        db->request(held(a), heard.reply(QStringLiteral("A")));
        QVERIFY(a->waitEntered());
        const QPointer<QThread> thread = a->thread.load();
        QVERIFY(thread);
        db.reset();
        QCOMPARE(BoardDatabase::stuckWorkers(), 1);

        a->open();
        QVERIFY(BoardDatabase::waitForStuckWorkers(Patience));
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), Patience); // the thread object went too
        QVERIFY(heard.calls.isEmpty());
    }

    // The board closing between statements: its worker's thread has ended and is gone when the
    // destructor returns.
    void closingEndsIdleWorker()
    {
        Heard heard;
        auto db = std::make_unique<BoardDatabase>();
        std::atomic<QThread*> noted { nullptr };
        db->request(noteThread(&noted), heard.reply(QStringLiteral("A")));
        QTRY_VERIFY_WITH_TIMEOUT(db->idle(), Patience);
        QCOMPARE(heard.calls, QStringList { QStringLiteral("A done 2") });
        const QPointer<QThread> thread = noted.load();
        QVERIFY(thread);
        db.reset();
        QVERIFY(thread.isNull());
        QCOMPARE(BoardDatabase::stuckWorkers(), 0);
    }

    // The log names a worker given up on only when it was left in a call: the deadline, or
    // the board closing while a call is held; an idle worker ending with the board, or a board
    // that never had one, is a quiet exit.
    void givenUpLogged_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("lines");
        QTest::newRow("closing with no worker") << QStringLiteral("none") << 0;
        QTest::newRow("closing an idle worker") << QStringLiteral("idle") << 0;
        QTest::newRow("closing in a held call") << QStringLiteral("closing") << 1;
        QTest::newRow("deadline passed") << QStringLiteral("deadline") << 1;
    }

    void givenUpLogged()
    {
        QFETCH(QString, way);
        QFETCH(int, lines);
        const DatabaseLog log;
        Heard heard;
        {
            BoardDatabase db;
            db.setDeadline(way == QLatin1String("deadline") ? Deadline : Patience);
            QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
            if (way == QLatin1String("idle")) {
                db.request([](Connection&) { return 1; }, heard.reply(QStringLiteral("A")));
                QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
            } else if (way != QLatin1String("none")) {
                const std::shared_ptr<Gate> a = gate();
                db.request(held(a), heard.reply(QStringLiteral("A")));
                QVERIFY(a->waitEntered());
                if (way == QLatin1String("deadline"))
                    QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);
            }
        }
        QCOMPARE(DatabaseLog::count(GivenUpLine), lines);
        // Ending its worker counts it off again: nothing is left behind by a quiet exit.
        if (lines == 0)
            QCOMPARE(BoardDatabase::stuckWorkers(), 0);
    }

    // A SQLite statement of a request given up on is interrupted: its worker ends soon after
    // instead of running the statement on (a count to a huge number, hours of work). A write
    // is not: it runs on to its end, and its late reply says so.
    void sqliteStatementInterrupted_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("request") << false << Q_INT64_C(1000000000000)
                                 << QStringList { QStringLiteral("count given up") };
        QTest::newRow("write") << true << Q_INT64_C(20000000)
                               << QStringList { QStringLiteral("count given up"),
                                      QStringLiteral("count late done 1") };
    }

    void sqliteStatementInterrupted()
    {
        QFETCH(bool, write);
        QFETCH(qint64, count);
        QFETCH(QStringList, expected);
        STATION_SETUP_DB_FOR(
            fixture, TestDatabase::Backend::SQLite, AttendanceSchema::Keys::Varying);
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
        auto started = std::make_shared<std::atomic<bool>>(false);
        auto interrupted = std::make_shared<std::atomic<bool>>(false);
        const Job job = [started, interrupted, count](Connection& c) {
            // Opened first, so the statement alone is what runs long.
            if (!c.open())
                throw JobFailed::from(c);
            *started = true;
            RowTable table(QStringLiteral("n"));
            const bool ok = OpenSql(c, table,
                QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                               "where i < ?) select count(*) from n"),
                { count });
            *interrupted = !ok && c.lastError().contains(QStringLiteral("interrupt"));
            return ok ? 1 : 0;
        };
        if (write)
            db.write(job, heard.reply(QStringLiteral("count")));
        else
            db.request(job, heard.reply(QStringLiteral("count")));
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);
        QVERIFY(started->load());
        QCOMPARE(heard.calls, QStringList { QStringLiteral("count given up") });
        // The request's within a few seconds, not hours; the write when its count is done.
        QVERIFY(BoardDatabase::waitForStuckWorkers(write ? Patience : 5000));
        QCOMPARE(interrupted->load(), !write);
        QTRY_COMPARE_WITH_TIMEOUT(heard.calls, expected, Patience);

        // The next request is served on a fresh connection of the same database.
        db.request(
            [](Connection& c) {
                RowTable table(QStringLiteral("one"));
                if (!OpenSql(c, table, QStringLiteral("select 5")))
                    throw JobFailed::from(c);
                return 5;
            },
            heard.reply(QStringLiteral("next")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        expected << QStringLiteral("next done 5");
        QCOMPARE(heard.calls, expected);
    }

    void freeLaterRunsOnWorker()
    {
        BoardDatabase db;
        // No worker yet: freed at once, here.
        QThread* freedOn = nullptr;
        db.freeLater([&freedOn] { freedOn = QThread::currentThread(); });
        QCOMPARE(freedOn, QThread::currentThread());

        Heard heard;
        std::atomic<QThread*> worker { nullptr };
        db.request(noteThread(&worker), heard.reply(QStringLiteral("A")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        std::atomic<QThread*> freedThere { nullptr };
        db.freeLater([&freedThere] { freedThere = QThread::currentThread(); });
        QTRY_VERIFY_WITH_TIMEOUT(freedThere.load() != nullptr, Patience);
        QCOMPARE(freedThere.load(), worker.load());
    }
};

QTEST_GUILESS_MAIN(TestBoardDatabase)
#include "tst_boarddatabase.moc"
