// The board's way to its database: work goes to a worker thread, results come back as calls on
// the user-interface thread, and a statement the server holds up is given up on in time.
#include "logic/db/BoardDatabase.h"

#include "data/StationError.h"
#include "data/StationLog.h"

#include "logic/db/QueuedHandOff.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <utility>

namespace {

std::atomic<int> g_stuck { 0 };
std::atomic<int> g_serial { 0 };

// Run as the application object goes: a worker given up on that is about to end (its blocked
// call has returned, or returns within the wait) finishes freeing its connection before the
// process's own state is torn down under it. One still blocked after the wait is left.
void waitAtExit()
{
    BoardDatabase::waitForStuckWorkers(10000);
}

} // namespace

BoardDatabase::BoardDatabase(QObject* parent)
    : QObject(parent)
{
    static const bool registered = [] {
        qAddPostRoutine(waitAtExit);
        return true;
    }();
    Q_UNUSED(registered);
    connect(&m_deadline, &StatementDeadline::passed, this, &BoardDatabase::abandon);
}

BoardDatabase::~BoardDatabase()
{
    // Nothing is announced any more; a worker in a blocked call is left to end by itself.
    m_pending.clear();
    m_late.clear();
    releaseAndWait();
}

JobFailed JobFailed::from(const Connection& connection, const QString& fallback)
{
    DatabaseFailure failure;
    failure.kind = connection.lastFailure() == Connection::Failure::None
        ? Connection::Failure::Statement
        : connection.lastFailure();
    failure.text = connection.lastError().isEmpty() ? fallback : connection.lastError();
    return JobFailed { failure };
}

DatabaseFailure BoardDatabase::failureOf(const Connection& c, std::exception_ptr error)
{
    DatabaseFailure failure;
    failure.kind = c.lastFailure() == Connection::Failure::None ? Connection::Failure::Statement
                                                                : c.lastFailure();
    try {
        std::rethrow_exception(error);
    } catch (const JobFailed& e) {
        failure = e.failure;
    } catch (const StationError& e) {
        failure.text = e.message();
    } catch (const std::exception& e) {
        failure.text = SecretText::mask(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        failure.text = QStringLiteral("发生未知错误");
    }
    // Every failure leaves its reason in the log, whatever the caller shows of it.
    qCWarning(lcStationDatabase, "work on %s failed: %s", qUtf8Printable(c.name()),
        qUtf8Printable(failure.text));
    return failure;
}

QString BoardDatabase::noAnswerText() const
{
    return QStringLiteral("数据库服务器在 %1 秒内没有应答").arg(m_deadline.limit() / 1000);
}

DatabaseFailure BoardDatabase::givenUpFailure() const
{
    // A statement that passed the deadline is taken for one that waits (a lock, a busy server)
    // until a fresh connection shows the server gone; a connection not opened in time, or no
    // worker, is the connection's.
    return { m_lastGiveUp == GiveUp::Statement ? Connection::Failure::Timeout
                                               : Connection::Failure::Connection,
        noAnswerText() };
}

void BoardDatabase::setDeadline(int milliseconds)
{
    m_deadline.setLimit(milliseconds);
}

int BoardDatabase::stuckWorkers()
{
    return g_stuck.load();
}

bool BoardDatabase::waitForStuckWorkers(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (g_stuck.load() > 0 && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The finished workers' threads are freed by deferred deletion, which a call from
        // outside an event loop (the end of main, a test's cleanup) has to ask for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(10);
    }
    return g_stuck.load() == 0;
}

bool BoardDatabase::startWorker()
{
    if (g_stuck.load() >= MaxStuckWorkers)
        return false;
    const int seconds = std::max(1, (m_deadline.limit() - 1000) / 1000);
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("BoardWorker"));
    m_worker = new BoardWorker(QStringLiteral("Rs1#%1").arg(++g_serial), seconds);
    m_worker->moveToThread(m_thread);
    // The worker and its connection end in their own thread, whenever it finishes.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &BoardWorker::done, this, [this, worker = m_worker](quint64 ticket) {
        QueuedHandOff::received(worker);
        finished(ticket);
    });
    // These two stay connected when the worker is given up on: the late reports come through
    // them. A thread ends after its worker's last signal, so its end comes after them here.
    connect(
        m_worker, &BoardWorker::ended, this, [this, worker = m_worker](quint64 ticket, bool ran) {
            QueuedHandOff::received(worker);
            ended(ticket, ran);
        });
    ++m_workerSerial;
    connect(m_thread, &QThread::finished, this,
        [this, serial = m_workerSerial] { workerEnded(serial); });
    m_thread->start();
    if (!m_thread->isRunning()) {
        // No thread could be created: the work fails as with too many stuck workers.
        delete std::exchange(m_worker, nullptr);
        delete std::exchange(m_thread, nullptr);
        return false;
    }
    return true;
}

void BoardDatabase::post(const Work& work, const Then& then)
{
    if (!queueWork(work, then, false) && then) {
        // Too many connections still hang on a silent server: fail at once, without a thread.
        then(false);
    }
}

void BoardDatabase::postReportingLate(const Work& work, const Then& then, const Late& late)
{
    const quint64 ticket = queueWork(work, then, true);
    if (ticket == 0) {
        // No worker: the work never runs.
        if (late)
            late(false);
        return;
    }
    m_late.insert(ticket, { late, m_workerSerial });
}

quint64 BoardDatabase::queueWork(const Work& work, const Then& then, bool reportsEnd)
{
    if (!m_worker && !startWorker()) {
        qCWarning(lcStationDatabase,
            "work refused at once: %d workers given up on have not returned yet", g_stuck.load());
        m_lastGiveUp = GiveUp::NoWorker;
        return 0;
    }
    const quint64 ticket = m_nextTicket++;
    m_pending.insert(ticket, then);
    m_worker->queue(ticket, work, reportsEnd);
    if (!m_deadline.watching())
        m_deadline.watch(&m_worker->watch());
    return ticket;
}

void BoardDatabase::freeLater(const std::function<void()>& drop)
{
    if (!m_worker) {
        drop();
        return;
    }
    m_worker->queueDrop(drop);
}

void BoardDatabase::finished(quint64 ticket)
{
    if (!m_pending.contains(ticket)) {
        // Given up on after the worker had announced the end: a late report is owed.
        if (m_late.contains(ticket))
            ended(ticket, true);
        return;
    }
    m_late.remove(ticket);
    const Then then = m_pending.take(ticket);
    if (m_pending.isEmpty())
        m_deadline.stop();
    if (then)
        then(true);
}

void BoardDatabase::ended(quint64 ticket, bool ran)
{
    // Answered in time (finished() took it), or reported already.
    if (m_pending.contains(ticket) || !m_late.contains(ticket))
        return;
    const Late late = m_late.take(ticket).late;
    if (late)
        late(ran);
}

void BoardDatabase::workerEnded(quint64 worker)
{
    QList<quint64> unstarted;
    for (auto it = m_late.cbegin(); it != m_late.cend(); ++it) {
        if (it.value().worker == worker && !m_pending.contains(it.key()))
            unstarted << it.key();
    }
    for (const quint64 ticket : unstarted)
        ended(ticket, false);
}

QThread* BoardDatabase::detachWorker()
{
    if (!m_worker)
        return nullptr;
    m_deadline.stop();
    // Only done() stops: the late reports (ended) and the thread's end still arrive.
    disconnect(m_worker, &BoardWorker::done, this, nullptr);
    m_worker->giveUp();
    QThread* thread = std::exchange(m_thread, nullptr);
    m_worker = nullptr;
    return thread;
}

void BoardDatabase::endWhenFinished(QThread* thread)
{
    // Connected before the thread is asked to quit, so its end cannot come first and be
    // missed. The thread object goes on this thread once the worker's thread has finished.
    // The count drops only then: the worker and its connection are freed on the worker's
    // thread after `finished`, and a process that ended while that went on would free the
    // driver's state under it.
    ++g_stuck;
    connect(thread, &QObject::destroyed, [] { --g_stuck; });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
}

void BoardDatabase::logGivenUp(const QThread* thread)
{
    qCWarning(lcStationDatabase, "worker %s given up on; %d not returned yet (at %d no work runs)",
        qUtf8Printable(thread->objectName()), g_stuck.load(), MaxStuckWorkers);
}

void BoardDatabase::releaseAndWait()
{
    const bool busy = m_worker && m_worker->watch().runningFor() >= 0;
    QThread* thread = detachWorker();
    if (!thread)
        return;
    endWhenFinished(thread);
    // Between statements the worker ends as soon as its event loop sees the quit; in a blocked
    // driver call it is not waited for, it ends by itself when the call returns. Only such a
    // worker is worth a line in the log: an idle one ending with the board is the normal exit.
    if (!busy && thread->wait(2000)) {
        delete thread; // finished already counted it off; this also drops its deleteLater
        return;
    }
    // The thread object is freed by deferred deletion on this thread: it is still here.
    logGivenUp(thread);
}

void BoardDatabase::abandonWorker()
{
    QThread* thread = detachWorker();
    if (!thread)
        return;
    endWhenFinished(thread);
    logGivenUp(thread);
}

void BoardDatabase::abandon()
{
    m_lastGiveUp = m_worker && m_worker->watch().opening() ? GiveUp::Opening : GiveUp::Statement;
    // A SQLite statement is stopped instead of running on, on a worker nobody waits for: it
    // fails at once and the worker ends. Other drivers' calls end when the server lets them.
    if (m_worker && m_worker->interruptStatement()) {
        qCWarning(lcStationDatabase, "the statement given up on was interrupted on %s",
            qUtf8Printable(m_thread->objectName()));
    }
    abandonWorker();
    const QMap<quint64, Then> pending = std::exchange(m_pending, {});
    emit gaveUp();
    for (const Then& then : pending) {
        if (then)
            then(false);
    }
}
