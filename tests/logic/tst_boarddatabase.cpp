// Tests of the board's database worker: the deadline, stuck workers and what each callback hears.
#include "data/Connection.h"
#include "data/StatementWatch.h"
#include "logic/db/BoardDatabase.h"
#include "logic/db/BoardWorker.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Generous: a worker thread under a sanitizer or on a busy machine may take seconds to start.
constexpr int Patience = 20000;
// Short, so a held statement passes it soon; the tests never wait for it to pass in time.
constexpr int Deadline = 300;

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

// The callbacks a board heard, in order: "name done" or "name given up".
class Heard
{
public:
    BoardDatabase::Then then(const QString& name)
    {
        return [this, name](bool completed) {
            calls << name + (completed ? QStringLiteral(" done") : QStringLiteral(" given up"));
        };
    }

    QStringList calls;
};

} // namespace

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
    // then runs afterwards, still on the worker's thread.
    static BoardDatabase::Work held(const std::shared_ptr<Gate>& gate, bool opening = false,
        const std::function<void()>& afterwards = {})
    {
        return [gate, opening, afterwards](Connection& connection) {
            gate->thread = QThread::currentThread();
            {
                const StatementWatch::Scope statement(connection.watch(), opening);
                gate->entered.release();
                gate->opened.acquire();
            }
            if (afterwards)
                afterwards();
        };
    }

    // A job that notes the thread it ran on. The thread object lives until this thread lets
    // it go: a QPointer to it is made here, from the noted value, once the job is done.
    static BoardDatabase::Work noteThread(std::atomic<QThread*>* thread)
    {
        return [thread](Connection& connection) {
            const StatementWatch::Scope statement(connection.watch());
            *thread = QThread::currentThread();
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
        db.post(
            [&inJob](Connection& connection) {
                const StatementWatch::Scope statement(connection.watch());
                inJob = BoardWorker::running() != nullptr && BoardWorker::runningTicket() != 0;
            },
            heard.then(QStringLiteral("A")));
        QVERIFY(!db.idle());
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        QCOMPARE(heard.calls, QStringList { QStringLiteral("A done") });
        QVERIFY(inJob);
        QVERIFY(BoardWorker::running() == nullptr);
        QCOMPARE(gaveUp.count(), 0);
        QCOMPARE(BoardDatabase::stuckWorkers(), 0);
    }

    void deadlineGivesUp_data()
    {
        QTest::addColumn<bool>("opening");
        QTest::newRow("statement") << false;
        // Opening the connection has three times the limit, but is given up on all the same.
        QTest::newRow("opening the connection") << true;
    }

    void deadlineGivesUp()
    {
        QFETCH(bool, opening);
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
        const std::shared_ptr<Gate> a = gate();
        db.post(held(a, opening), heard.then(QStringLiteral("A")));
        QVERIFY(a->waitEntered());
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);
        QCOMPARE(heard.calls, QStringList { QStringLiteral("A given up") });
        QVERIFY(db.idle());
        // The held call has not returned: its worker is stuck until it does.
        QCOMPARE(BoardDatabase::stuckWorkers(), 1);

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
        std::atomic<int> ranBehind { 0 };
        const BoardDatabase::Work behind = [&ranBehind](Connection&) { ++ranBehind; };
        db.post(held(a), heard.then(QStringLiteral("A")));
        db.post(behind, heard.then(QStringLiteral("B")));
        db.post(behind, heard.then(QStringLiteral("C")));
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);
        const QStringList expected { QStringLiteral("A given up"), QStringLiteral("B given up"),
            QStringLiteral("C given up") };
        QCOMPARE(heard.calls, expected);
        QVERIFY(db.idle());

        // What was queued behind the held call never runs on the abandoned worker.
        a->open();
        QVERIFY(BoardDatabase::waitForStuckWorkers(Patience));
        QCoreApplication::processEvents();
        QCOMPARE(ranBehind.load(), 0);
        QCOMPARE(heard.calls, expected);
    }

    void freshWorkerServesNext()
    {
        Heard heard;
        BoardDatabase db;
        db.setDeadline(Deadline);
        QSignalSpy gaveUp(&db, &BoardDatabase::gaveUp);
        const std::shared_ptr<Gate> a = gate();
        db.post(held(a), heard.then(QStringLiteral("A")));
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);

        // The held call still has its worker; the next work does not queue behind it.
        std::atomic<QThread*> b { nullptr };
        std::atomic<QThread*> c { nullptr };
        db.post(noteThread(&b), heard.then(QStringLiteral("B")));
        db.post(noteThread(&c), heard.then(QStringLiteral("C")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        const QStringList expected { QStringLiteral("A given up"), QStringLiteral("B done"),
            QStringLiteral("C done") };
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
            db.post(this->held(held.back()), heard.then(name));
            QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), i + 1, Patience);
            QCOMPARE(BoardDatabase::stuckWorkers(), i + 1);
            expected << name + QStringLiteral(" given up");
        }
        QCOMPARE(heard.calls, expected);

        // No worker is started past the limit: the work is refused before post returns.
        std::atomic<int> ran { 0 };
        const BoardDatabase::Work count = [&ran](Connection&) { ++ran; };
        db.post(count, heard.then(QStringLiteral("refused")));
        expected << QStringLiteral("refused given up");
        QCOMPARE(heard.calls, expected);
        QVERIFY(db.idle());
        QCOMPARE(BoardDatabase::stuckWorkers(), BoardDatabase::MaxStuckWorkers);

        // One held call returns: below the limit again, work runs.
        held.front()->open();
        QTRY_COMPARE_WITH_TIMEOUT(
            BoardDatabase::stuckWorkers(), BoardDatabase::MaxStuckWorkers - 1, Patience);
        db.post(count, heard.then(QStringLiteral("after")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        expected << QStringLiteral("after done");
        QCOMPARE(heard.calls, expected);
        QCOMPARE(ran.load(), 1);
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
        std::atomic<bool> announced { false };
        // As if the worker had looked whether it was given up just before the deadline passed.
        const auto announce = [&announced] {
            BoardWorker* worker = BoardWorker::running();
            if (!worker)
                return;
            emit worker->done(BoardWorker::runningTicket());
            announced = true;
        };
        db.post(held(a, false, announce), heard.then(QStringLiteral("A")));
        QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, Patience);

        const std::shared_ptr<Gate> b = gate();
        db.post(held(b), heard.then(QStringLiteral("B")));
        QVERIFY(b->waitEntered());

        a->open();
        QTRY_VERIFY_WITH_TIMEOUT(announced.load(), Patience);
        QVERIFY(BoardDatabase::waitForStuckWorkers(Patience));
        // The announcement was made before the worker's thread ended: anything it queued here
        // arrives now.
        QCoreApplication::processEvents();
        QCOMPARE(heard.calls, QStringList { QStringLiteral("A given up") });
        QVERIFY(!db.idle());

        b->open();
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        const QStringList expected { QStringLiteral("A given up"), QStringLiteral("B done") };
        QCOMPARE(heard.calls, expected);
        QCOMPARE(gaveUp.count(), 1);
    }

    // The board closing while a call is held: it does not wait for the call, announces nothing,
    // and the worker ends by itself once the call returns.
    void closingLeavesHeldWorker()
    {
        Heard heard;
        auto db = std::make_unique<BoardDatabase>();
        const std::shared_ptr<Gate> a = gate();
        db->post(held(a), heard.then(QStringLiteral("A")));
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
        db->post(noteThread(&noted), heard.then(QStringLiteral("A")));
        QTRY_VERIFY_WITH_TIMEOUT(db->idle(), Patience);
        QCOMPARE(heard.calls, QStringList { QStringLiteral("A done") });
        const QPointer<QThread> thread = noted.load();
        QVERIFY(thread);
        db.reset();
        QVERIFY(thread.isNull());
        QCOMPARE(BoardDatabase::stuckWorkers(), 0);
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
        db.post(noteThread(&worker), heard.then(QStringLiteral("A")));
        QTRY_VERIFY_WITH_TIMEOUT(db.idle(), Patience);
        std::atomic<QThread*> freedThere { nullptr };
        db.freeLater([&freedThere] { freedThere = QThread::currentThread(); });
        QTRY_VERIFY_WITH_TIMEOUT(freedThere.load() != nullptr, Patience);
        QCOMPARE(freedThere.load(), worker.load());
    }
};

QTEST_GUILESS_MAIN(TestBoardDatabase)
#include "tst_boarddatabase.moc"
