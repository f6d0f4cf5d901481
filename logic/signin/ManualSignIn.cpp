// Manual sign-ins: the insert, stamped against the server's own time, and what is told of it, also
// when the server held it up and whether the row was written is known only later.
#include "logic/signin/ManualSignIn.h"

#include "data/DB_Common.h"
#include "data/RowSet.h"
#include "data/StationError.h"
#include "logic/db/BoardDatabase.h"
#include "logic/db/BoardQueries.h"

#include <QTimer>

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

} // namespace

ManualSignIn::ManualSignIn(BoardDatabase& database, QObject* parent)
    : QObject(parent)
    , m_database(database)
{
    m_retry = new QTimer(this);
    m_retry->setObjectName(QStringLiteral("manualSignInRetry"));
    m_retry->setInterval(RetryMilliseconds);
    connect(m_retry, &QTimer::timeout, this, &ManualSignIn::retry);
}

ManualSignIn::~ManualSignIn() = default;

ManualSignIn::Verdict ManualSignIn::judge(const Attempt& attempt)
{
    if (attempt.inserted)
        return Verdict::Written;
    if (!attempt.insertSent)
        return Verdict::NotWritten;
    // A broken connection, or a driver that stopped waiting: the server may have committed
    // before the answer was lost or the cancel arrived.
    const Cause cause = causeOf(attempt.failure.text, attempt.failure.kind);
    if (cause == Cause::Connection || cause == Cause::Timeout)
        return Verdict::Unknown;
    // The server answered with a refusal: an insert on its own, refused, leaves no row.
    return Verdict::NotWritten;
}

ManualSignIn::Cause ManualSignIn::causeOf(const QString& error, Connection::Failure failure)
{
    if (mentions(error,
            { "timeout", "timed out", "time out", "HYT00", "HYT01", "超时",
                "canceling statement due to user request" }))
        return Cause::Timeout;
    if (failure == Connection::Failure::Connection)
        return Cause::Connection;
    if (mentions(
            error, { "permission denied", "permission was denied", "denied", "42501", "权限" }))
        return Cause::Permission;
    if (mentions(error,
            { "does not exist", "no such table", "invalid object name", "42P01", "42S02",
                "对象名" }))
        return Cause::MissingTable;
    if (mentions(error, { "database is locked", "database table is locked", "locked" }))
        return Cause::Locked;
    return Cause::Other;
}

QString ManualSignIn::insertReason(Cause cause)
{
    switch (cause) {
    case Cause::Timeout:
        return QStringLiteral("数据库应答超时");
    case Cause::Permission:
        return QStringLiteral("没有写入该表的权限");
    case Cause::MissingTable:
        return QStringLiteral("数据库中没有手动签到记录表 T_MJ_SJCJ");
    case Cause::Locked:
        return QStringLiteral("数据库被其他程序锁定，没有写入");
    case Cause::Connection:
        return QStringLiteral("无法连接数据库，没有写入");
    case Cause::Other:
        break;
    }
    return QStringLiteral("数据库拒绝写入这条签到记录");
}

QString ManualSignIn::lookUpReason(Cause cause)
{
    switch (cause) {
    case Cause::Permission:
        return QStringLiteral("没有读取签到记录的权限");
    case Cause::MissingTable:
        return QStringLiteral("数据库中没有手动签到记录表 T_MJ_SJCJ");
    default:
        break;
    }
    return QStringLiteral("数据库拒绝读取签到记录");
}

QString ManualSignIn::writtenText(const QString& name)
{
    return QStringLiteral("已为“%1”签到").arg(name);
}

QString ManualSignIn::notWrittenText(const QString& name)
{
    return QStringLiteral("“%1”的签到没有写入，可以重试").arg(name);
}

QString ManualSignIn::unknownText(const QString& name, const QString& reason)
{
    return QStringLiteral("未能确认“%1”是否已签到：%2。请不要重复签到，结果确定后会显示在这里。")
        .arg(name, reason);
}

QString ManualSignIn::stillUnknownText(const QString& name)
{
    return QStringLiteral("“%1”的签到结果还没有确定，请不要重复签到，结果确定后会显示在这里。")
        .arg(name);
}

QString ManualSignIn::alreadyArrivedText(const QString& name)
{
    return QStringLiteral("“%1”已经签到").arg(name);
}

QString ManualSignIn::refusedText(const QString& reason, const QString& error)
{
    QString text = QStringLiteral("手动签到失败：") + reason;
    if (!error.isEmpty())
        text += QStringLiteral("。详细信息：") + error;
    return text;
}

QString ManualSignIn::unconfirmableText(const QString& name, const QString& reason)
{
    return QStringLiteral("无法确认“%1”是否已签到：%2。请在下一次刷新后查看名单。")
        .arg(name, reason);
}

void ManualSignIn::request(const QString& gh, const QString& name, bool alreadyArrived)
{
    if (m_attempts.contains(gh)) {
        emit told(gh, name, Outcome::StillUnknown, stillUnknownText(name));
        return;
    }
    if (alreadyArrived) {
        emit told(gh, name, Outcome::AlreadyArrived, alreadyArrivedText(name));
        return;
    }
    Pending pending;
    pending.name = name;
    m_attempts.insert(gh, pending);

    // The mark comes from the worker's connection just before the insert, so the row the
    // insert stamps with getdate() is at or after it. A write: given up on while the time is
    // read, the operator is told it is unknown until the job has ended (nothing is sent then).
    m_database.write(
        [](Connection& c) {
            reopenIfDead(c);
            const QString unread = QStringLiteral("无法读取数据库服务器的时间");
            RowSet now(QStringLiteral("ServerTime"));
            if (!OpenSql(c, now, BoardQueries::serverTime()))
                throw JobFailed::from(c, unread);
            QDateTime mark;
            try {
                mark = now.fieldDateTime(QStringLiteral("ServerTime"));
            } catch (const StationError&) {
            }
            if (!mark.isValid())
                throw JobFailed::from(c, unread);
            return mark;
        },
        [this, gh](const Reply<QDateTime>& reply) { markRead(gh, reply); });
}

void ManualSignIn::markRead(const QString& gh, const Reply<QDateTime>& reply)
{
    auto it = m_attempts.find(gh);
    if (it == m_attempts.end())
        return;
    if (reply.givenUp()) {
        stuck(gh);
        return;
    }
    if (reply.late() || !reply.ok()) {
        // Refused, never run, or ended after it was given up on: no insert was sent.
        attemptEnded(gh, Attempt { false, false, reply.failure() });
        return;
    }
    it->mark = reply.value();
    insert(gh);
}

void ManualSignIn::insert(const QString& gh)
{
    m_database.write(
        [gh](Connection& c) {
            if (!ExecuteSql(c, BoardQueries::manualSignIn(), { gh }))
                throw JobFailed::from(c);
            return true;
        },
        [this, gh](const Reply<bool>& reply) {
            if (reply.givenUp())
                stuck(gh); // told unknown until the late reply says how it ended
            else if (reply.state() == Reply<bool>::State::NeverRan)
                attemptEnded(gh, Attempt()); // nothing was sent
            else
                attemptEnded(gh, Attempt { true, reply.ok(), reply.failure() });
        });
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
        if (it->toldUnknown) {
            settle(gh, Outcome::NotWritten, notWrittenText(it->name));
        } else {
            // Never told unknown: a plain refusal, with the reason and the driver's words.
            const QString& error = attempt.failure.text;
            const QString reason = error.isEmpty()
                ? noAnswerReason() + QStringLiteral("，没有写入")
                : insertReason(causeOf(error, attempt.failure.kind));
            settle(gh, Outcome::Refused, refusedText(reason, error));
        }
        return;
    case Verdict::Unknown:
        // Without the server's own answer its session may not have seen the end yet (a server
        // that does not notice the client leaving goes on with the insert once a lock goes):
        // "not written" then needs a second look a while later.
        it->confirmNone = attempt.failure.kind == Connection::Failure::Connection;
        if (it->unknownReason.isEmpty()) {
            it->unknownReason
                = causeOf(attempt.failure.text, attempt.failure.kind) == Cause::Timeout
                ? noAnswerReason()
                : brokenReason();
        }
        // The statement has ended on its side: what another connection sees now is the
        // outcome (seen twice when the server gave no answer of its own).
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
    const QDateTime mark = it->mark;
    m_database.request(
        [gh, mark](Connection& c) {
            reopenIfDead(c);
            RowSet rows(QStringLiteral("Written"));
            if (!OpenSql(c, rows, BoardQueries::manualSignInsSince(), { gh, mark })
                || rows.recordCount() != 1)
                throw JobFailed::from(c);
            return rows.value(0, 0).toInt();
        },
        [this, gh](const Reply<int>& reply) { lookedUp(gh, reply); });
}

void ManualSignIn::lookedUp(const QString& gh, const Reply<int>& reply)
{
    auto it = m_attempts.find(gh);
    if (it == m_attempts.end())
        return;
    if (reply.ok()) {
        if (reply.value() > 0) {
            settle(gh, Outcome::Written, writtenText(it->name));
            return;
        }
        if (!it->confirmNone
            || (it->noneSince.isValid() && it->noneSince.elapsed() >= ConfirmMilliseconds)) {
            settle(gh, Outcome::NotWritten, notWrittenText(it->name));
            return;
        }
        if (!it->noneSince.isValid())
            it->noneSince.start();
        it->stage = Stage::LookUpDue;
        tellUnknown(gh);
        if (!m_retry->isActive())
            m_retry->start();
        return;
    }
    // Given up on: the next try looks again.
    const Cause cause
        = reply.givenUp() ? Cause::Timeout : causeOf(reply.failure().text, reply.failure().kind);
    if (cause != Cause::Timeout && cause != Cause::Connection && cause != Cause::Locked) {
        // Refused, and refused again if asked again: the next tally is where it shows.
        it->stage = Stage::Unconfirmable;
        const QString name = it->name;
        it->toldUnknown = true;
        emit told(gh, name, Outcome::Unconfirmable, unconfirmableText(name, lookUpReason(cause)));
        return;
    }
    // No answer, or a lock in the way: looked for again later.
    it->stage = Stage::LookUpDue;
    tellUnknown(gh);
    if (!m_retry->isActive())
        m_retry->start();
}

void ManualSignIn::retry()
{
    QStringList due;
    for (auto it = m_attempts.cbegin(); it != m_attempts.cend(); ++it) {
        if (it->stage == Stage::LookUpDue)
            due << it.key();
    }
    if (due.isEmpty())
        m_retry->stop();
    for (const QString& gh : due)
        lookUp(gh);
}

void ManualSignIn::tallied()
{
    for (auto it = m_attempts.begin(); it != m_attempts.end();) {
        if (it->stage == Stage::Unconfirmable)
            it = m_attempts.erase(it);
        else
            ++it;
    }
}

void ManualSignIn::settle(const QString& gh, Outcome outcome, const QString& text)
{
    const QString name = m_attempts.take(gh).name;
    emit told(gh, name, outcome, text);
}
