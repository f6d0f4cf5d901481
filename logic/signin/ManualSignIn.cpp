// Manual sign-ins: the insert, stamped against the server's own time, and what is told of it, also
// when the server held it up and whether the row was written is known only later.
#include "logic/signin/ManualSignIn.h"

#include "data/DB_Common.h"
#include "data/RowTable.h"
#include "data/StationError.h"
#include "logic/db/BoardDatabase.h"
#include "logic/db/BoardQueries.h"

#include <QTimer>

#include <atomic>

namespace {

// A connection that died while the window was open is opened again before the next statement.
void reopenIfDead(Connection& c)
{
    if (c.isOpen())
        c.probe();
}

bool mentions(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The engine behind the connection: the guarded insert takes its own form and its own lock on
// each.
enum class Engine { SQLite, PostgreSQL, SqlServer };
Engine engineOf(const Connection& c)
{
    if (c.driverName() == QLatin1String("QSQLITE"))
        return Engine::SQLite;
    const QString link = c.database().databaseName();
    if (link.contains(QLatin1String("postgres"), Qt::CaseInsensitive)
        || link.contains(QLatin1String("psql"), Qt::CaseInsensitive))
        return Engine::PostgreSQL;
    return Engine::SqlServer;
}

// The name of the person's own lock, the same on every station.
QString lockName(const QString& gh)
{
    return QStringLiteral("T_MJ_SJCJ:") + gh.trimmed();
}

// The one time a look-up gives (At), invalid when it found nothing; false when it failed.
bool readAt(Connection& c, const QString& sql, const QVariantList& values, QDateTime* at)
{
    RowTable rows(QStringLiteral("At"));
    if (!OpenSql(c, rows, sql, values))
        return false;
    *at = rows.isEmpty() ? QDateTime() : rows.fieldDateTime(QStringLiteral("At"));
    return true;
}

} // namespace

// What the write job leaves for its failure: whether the insert went out, and whether the
// server said the statement ended without a row. Read only once the job has ended.
struct ManualSignIn::Progress
{
    std::atomic<bool> insertSent { false };
    std::atomic<bool> endedWithoutRow { false };
};

namespace {

// Ends the job with the insert's failure; notes first whether the server answered it with an
// error (the statement ended there without a row) or whether it may still go on: a broken
// connection, or a driver that gave up waiting, leave that open. SQLite runs in this process:
// a statement of it that returned has ended.
template <typename Progress>
[[noreturn]] void insertFailed(Connection& c, Engine engine, Progress& progress)
{
    const bool answered = engine == Engine::SQLite
        || c.lastFailure() == Connection::Failure::Statement
        || mentions(c.lastError(), { "canceling statement due to" });
    progress.endedWithoutRow = answered;
    throw JobFailed::from(c);
}

} // namespace

ManualSignIn::ManualSignIn(BoardDatabase& database, QObject* parent)
    : QObject(parent)
    , m_database(database)
{
    m_retry = new QTimer(this);
    m_retry->setObjectName(QStringLiteral("manualSignInRetry"));
    m_retry->setInterval(RetryMilliseconds);
    connect(m_retry, &QTimer::timeout, this, [this] { retry(); });
}

ManualSignIn::~ManualSignIn() = default;

ManualSignIn::Verdict ManualSignIn::judge(const Attempt& attempt)
{
    if (attempt.inserted)
        return Verdict::Written;
    if (!attempt.insertSent || attempt.endedWithoutRow)
        return Verdict::NotWritten;
    // A broken connection, or a driver that stopped waiting: the server may have committed
    // before the answer was lost or the cancel arrived, or may still commit later.
    const Cause cause = causeOf(attempt.failure.text, attempt.failure.kind);
    if (cause == Cause::Connection || cause == Cause::Timeout)
        return Verdict::Unknown;
    // The server answered with a refusal: an insert on its own, refused, leaves no row.
    return Verdict::NotWritten;
}

QDateTime ManualSignIn::dayEndOf(const QDate& meetingDay, const QDateTime& windowEnd)
{
    const QDateTime dayEnd(meetingDay, QTime(23, 59, 59, 999));
    if (!meetingDay.isValid())
        return windowEnd;
    return windowEnd.isValid() && windowEnd > dayEnd ? windowEnd : dayEnd;
}

void ManualSignIn::request(
    const QString& gh, const QString& name, const QDateTime& foundAt, Source foundIn)
{
    if (foundAt.isValid()) {
        emit told(gh, name, Outcome::AlreadyArrived, alreadyArrivedText(name, foundAt, foundIn));
        return;
    }
    auto it = m_attempts.find(gh);
    if (it != m_attempts.end() && it->stage == Stage::Writing) {
        // Its write is still on its way: a second one would only wait behind it.
        emit told(gh, name, Outcome::StillUnknown, stillUnknownText(name));
        return;
    }
    if (it == m_attempts.end()) {
        it = m_attempts.insert(gh, Pending());
        it->name = name;
    }
    it->serial = ++m_serial;
    it->stage = Stage::Writing;
    write(gh, it->serial);
}

void ManualSignIn::write(const QString& gh, quint64 serial)
{
    auto progress = std::make_shared<Progress>();
    const Meeting meeting = m_meeting;
    const bool cannotRead = m_cannotRead;
    // A write: given up on at the deadline, the operator is told it is unknown until the job
    // has ended, and its late report says how.
    m_database.write(
        [gh, meeting, cannotRead, progress](Connection& c) {
            reopenIfDead(c);
            if (!c.open())
                throw JobFailed::from(c);
            const Engine engine = engineOf(c);
            Written written;
            const QDateTime from = meeting.windowStart;
            const QDateTime to = meeting.dayEnd.isValid() ? meeting.dayEnd : meeting.windowEnd;
            const bool window = from.isValid() && to.isValid();
            // A swipe at the meeting's readers in the window, as the tally counts it.
            if (window && !meeting.devices.isEmpty()) {
                QVariantList values { gh };
                values << meeting.devices << meeting.windowStart << meeting.windowEnd;
                if (!readAt(c, BoardQueries::swipeFound(int(meeting.devices.size())), values,
                        &written.at))
                    throw JobFailed::from(c);
                if (written.at.isValid()) {
                    written.source = Source::Swipe;
                    return written;
                }
            }
            // A manual sign-in by any station, from the window's start to the end of the day.
            bool guarded = window && !cannotRead;
            if (guarded) {
                if (!readAt(c, BoardQueries::manualSignInFound(), { gh, from, to }, &written.at)) {
                    if (causeOf(c.lastError(), c.lastFailure()) != Cause::Permission)
                        throw JobFailed::from(c);
                    // This login may not read the table: from now on the plain insert.
                    written.cannotRead = true;
                    guarded = false;
                }
                if (written.at.isValid())
                    return written;
            }
            if (!guarded) {
                progress->insertSent = true;
                if (!ExecuteSql(c, BoardQueries::manualSignIn(), { gh }))
                    insertFailed(c, engine, *progress);
                written.inserted = true;
                return written;
            }
            const QVariantList guard { gh, gh, from, to };
            if (engine == Engine::SqlServer) {
                progress->insertSent = true;
                QVariantList values { lockName(gh) };
                values << guard;
                if (!readAt(c, BoardQueries::guardedManualSignInLocked(), values, &written.at))
                    insertFailed(c, engine, *progress);
            } else {
                const bool locked = engine == Engine::PostgreSQL;
                if (locked) {
                    // Waiting here writes nothing: the insert has not gone out.
                    RowTable held(QStringLiteral("Held"));
                    if (!OpenSql(c, held, BoardQueries::personLock(), { lockName(gh) }))
                        throw JobFailed::from(c);
                }
                progress->insertSent = true;
                const bool ok = readAt(c, BoardQueries::guardedManualSignIn(), guard, &written.at);
                const Connection::Failure failure = c.lastFailure();
                const QString error = c.lastError();
                if (locked) {
                    // A lock that cannot be let go is let go with its session.
                    RowTable freed(QStringLiteral("Freed"));
                    if (!OpenSql(c, freed, BoardQueries::personUnlock(), { lockName(gh) }))
                        c.close();
                }
                if (!ok) {
                    c.setLastError(error);
                    c.setLastFailure(failure);
                    insertFailed(c, engine, *progress);
                }
            }
            written.inserted = written.at.isValid();
            if (!written.inserted) {
                // Another station's row came in between the look and the write.
                if (!readAt(c, BoardQueries::manualSignInFound(), { gh, from, to }, &written.at))
                    written.at = QDateTime();
            }
            return written;
        },
        [this, gh, serial, progress](
            const Reply<Written>& reply) { writeEnded(gh, serial, reply, progress); });
}

void ManualSignIn::writeEnded(const QString& gh, quint64 serial, const Reply<Written>& reply,
    const std::shared_ptr<Progress>& progress)
{
    auto it = m_attempts.find(gh);
    if (it == m_attempts.end())
        return;
    if (reply.ok() && reply.value().cannotRead)
        m_cannotRead = true;
    const bool current = it->serial == serial;
    if (reply.givenUp()) {
        if (current)
            stuck(gh); // told unknown until the late reply says how it ended
        return;
    }
    if (reply.ok()) {
        const Written& w = reply.value();
        if (w.inserted) {
            settle(gh, Outcome::Written, writtenText(it->name));
        } else if (current || w.at.isValid()) {
            settle(gh, Outcome::AlreadyArrived, alreadyArrivedText(it->name, w.at, w.source));
        }
        return;
    }
    if (!current)
        return; // a newer attempt of the person settles it
    if (reply.state() == Reply<Written>::State::NeverRan) {
        attemptEnded(gh, Attempt()); // nothing was sent
        return;
    }
    // The job has ended: what it left is complete.
    attemptEnded(gh,
        Attempt { progress->insertSent.load(), false, reply.failure(),
            progress->endedWithoutRow.load() });
}

void ManualSignIn::stuck(const QString& gh)
{
    auto it = m_attempts.find(gh);
    if (it == m_attempts.end())
        return;
    it->stage = Stage::Stuck;
    it->unknownReason = noAnswerReason();
    tellUnknown(gh);
}

void ManualSignIn::tellUnknown(const QString& gh)
{
    auto it = m_attempts.find(gh);
    if (it == m_attempts.end() || it->toldUnknown)
        return;
    it->toldUnknown = true;
    if (m_cannotRead) {
        it->stage = Stage::Unconfirmable;
        emit told(gh, it->name, Outcome::Unconfirmable,
            unconfirmableText(it->name, lookUpReason(Cause::Permission)));
        return;
    }
    emit told(gh, it->name, Outcome::Unknown, unknownText(it->name, it->unknownReason));
}

void ManualSignIn::attemptEnded(const QString& gh, const Attempt& attempt)
{
    auto it = m_attempts.find(gh);
    if (it == m_attempts.end())
        return;
    switch (judge(attempt)) {
    case Verdict::Written:
        settle(gh, Outcome::Written, writtenText(it->name));
        return;
    case Verdict::NotWritten:
        // Told unknown before, held up past the time limit (a lock in the way), or never
        // started (no worker to run it): the server ended it without a row, or never saw it;
        // nothing refused it.
        if (it->toldUnknown || attempt.failure.text.isEmpty()
            || causeOf(attempt.failure.text, attempt.failure.kind) == Cause::Timeout) {
            settle(gh, Outcome::NotWritten, notWrittenText(it->name));
        } else {
            // Never told unknown: a plain refusal, with the reason and the driver's words.
            const QString& error = attempt.failure.text;
            settle(gh, Outcome::Refused,
                refusedText(insertReason(causeOf(error, attempt.failure.kind)), error));
        }
        return;
    case Verdict::Unknown:
        // The statement may still be going on on the server (a server that does not notice the
        // client leaving goes on with the insert once a lock goes): unknown until its row is
        // seen or the window ends.
        if (it->unknownReason.isEmpty() || it->stage == Stage::Writing) {
            it->unknownReason
                = causeOf(attempt.failure.text, attempt.failure.kind) == Cause::Timeout
                ? noAnswerReason()
                : brokenReason();
        }
        if (m_cannotRead) {
            tellUnknown(gh);
            return;
        }
        lookUp(gh);
        return;
    }
}

void ManualSignIn::lookUp(const QString& gh)
{
    auto it = m_attempts.find(gh);
    if (it == m_attempts.end())
        return;
    it->stage = Stage::LookingUp;
    const QDateTime from = m_meeting.windowStart;
    const QDateTime to = m_meeting.dayEnd.isValid() ? m_meeting.dayEnd : m_meeting.windowEnd;
    m_database.request(
        [gh, from, to](Connection& c) {
            reopenIfDead(c);
            QDateTime at;
            if (!readAt(c, BoardQueries::manualSignInFound(), { gh, from, to }, &at))
                throw JobFailed::from(c);
            return at;
        },
        [this, gh](const Reply<QDateTime>& reply) { lookedUp(gh, reply); });
}

void ManualSignIn::lookedUp(const QString& gh, const Reply<QDateTime>& reply)
{
    auto it = m_attempts.find(gh);
    if (it == m_attempts.end() || it->stage != Stage::LookingUp)
        return;
    if (reply.ok() && reply.value().isValid()) {
        settle(gh, Outcome::Written, writtenText(it->name));
        return;
    }
    if (!reply.ok() && !reply.givenUp()
        && causeOf(reply.failure().text, reply.failure().kind) == Cause::Permission)
        m_cannotRead = true;
    // No row yet, no answer, or a lock in the way: looked for again later.
    it->stage = m_cannotRead ? Stage::Unconfirmable : Stage::LookUpDue;
    tellUnknown(gh);
    lookUpLater();
}

void ManualSignIn::lookUpLater()
{
    if (!m_retry->isActive())
        m_retry->start();
}

void ManualSignIn::retry(const QDateTime& now)
{
    const bool over = m_meeting.windowEnd.isValid() && now > m_meeting.windowEnd;
    QStringList due;
    QStringList unresolved;
    for (auto it = m_attempts.cbegin(); it != m_attempts.cend(); ++it) {
        const bool open = it->stage == Stage::LookUpDue || it->stage == Stage::Unconfirmable;
        if (open && over)
            unresolved << it.key();
        else if (it->stage == Stage::LookUpDue)
            due << it.key();
    }
    if (due.isEmpty())
        m_retry->stop();
    for (const QString& gh : unresolved)
        settle(gh, Outcome::Unresolved, unresolvedText(m_attempts.value(gh).name));
    for (const QString& gh : due)
        lookUp(gh);
}

void ManualSignIn::seen(const QMap<QString, QDateTime>& manualRows)
{
    QStringList found;
    for (auto it = m_attempts.cbegin(); it != m_attempts.cend(); ++it) {
        if (it->stage != Stage::Writing && manualRows.contains(it.key()))
            found << it.key();
    }
    for (const QString& gh : found)
        settle(gh, Outcome::Written, writtenText(m_attempts.value(gh).name));
}

void ManualSignIn::settle(const QString& gh, Outcome outcome, const QString& text)
{
    const QString name = m_attempts.take(gh).name;
    emit told(gh, name, outcome, text);
}
