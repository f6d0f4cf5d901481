// Manual sign-ins: the insert, stamped against the server's own time, and what is told of it, also
// when the server held it up and whether the row was written is known only later.
#pragma once

#include "data/Connection.h"
#include "logic/db/DatabaseReply.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class BoardDatabase;
class QTimer;

// Before it writes, the station looks in the database for a swipe of the person in the meeting's
// window and for a manual sign-in from the window's start to the end of the meeting's day, by
// any station and any earlier run; it writes only when there is neither, with one statement that
// inserts only when no such row exists, under a lock of the person's own where the engine has
// one, so two stations that race write one row. An insert that passed the deadline, or whose
// connection broke, may or may not be written: it is told "not written" only when the server
// answered it with an error, and otherwise stays unknown until its row is seen (looked up
// again every RetryMilliseconds) or the meeting's window has ended.
class ManualSignIn : public QObject
{
    Q_OBJECT

public:
    // What the window is told of a request.
    enum class Outcome {
        Written, // the row is on the server
        NotWritten, // told unknown before, now certain it was not written: may be tried again
        Refused, // the server refused the insert (or could not be reached): nothing was written
        Unknown, // not known yet; told again once it is
        StillUnknown, // asked again while unknown: nothing was written
        AlreadyArrived, // a swipe or a manual sign-in is there already: nothing written
        Unconfirmable, // unknown, and this login cannot read the manual sign-ins to see it
        Unresolved, // the window ended with the outcome still unknown: checked by hand
    };
    Q_ENUM(Outcome)

    // Where the person's sign-in was found: a reader's swipe or a manual sign-in.
    enum class Source { Swipe, Manual };

    // Where an attempt ended: whether its insert went out, whether it was written, whether the
    // server said it ended without a row, and otherwise the failure it ended with (the driver's
    // text, passwords masked).
    struct Attempt
    {
        bool insertSent = false;
        bool inserted = false;
        DatabaseFailure failure;
        bool endedWithoutRow = false;
    };
    // What an attempt's end says of its row.
    enum class Verdict { Written, NotWritten, Unknown };
    static Verdict judge(const Attempt& attempt);

    // What a failure was, as far as the driver's text says.
    enum class Cause { Timeout, Permission, MissingTable, Locked, Connection, Other };
    static Cause causeOf(const QString& error, Connection::Failure failure);

    // The meeting on the board: its sign-in window, the end of its day (where the guard stops
    // looking) and its readers.
    struct Meeting
    {
        QDateTime windowStart;
        QDateTime windowEnd;
        QDateTime dayEnd;
        QVariantList devices;
    };
    // The end of the meeting's day as the guard sees it: the last instant of the meeting's date,
    // or the window's end when that comes later (a window over midnight).
    static QDateTime dayEndOf(const QDate& meetingDay, const QDateTime& windowEnd);

    explicit ManualSignIn(BoardDatabase& database, QObject* parent = nullptr);
    ~ManualSignIn() override;

    void setMeeting(const Meeting& meeting) { m_meeting = meeting; }
    const Meeting& meeting() const { return m_meeting; }

    // Writes a manual sign-in of the employee number unless the person is signed in already
    // (found: the time, from the board's own sets; then nothing is looked up), or the database
    // holds a swipe or a manual sign-in of theirs; told() follows (at once when nothing is
    // written). An earlier attempt whose outcome is unknown does not stop it (the window asks
    // the clerk first): the database's guard still keeps a row that was written from being
    // written twice.
    void request(const QString& gh, const QString& name, const QDateTime& foundAt = QDateTime(),
        Source foundIn = Source::Swipe);
    // An attempt of the employee number is out or its outcome is still unknown.
    bool unsettled(const QString& gh) const { return m_attempts.contains(gh); }
    bool hasUnsettled() const { return !m_attempts.isEmpty(); }

    // Whether this login was found unable to read T_MJ_SJCJ: it writes with the plain insert,
    // cannot see manual sign-ins and so cannot keep a person from being signed in twice.
    bool cannotRead() const { return m_cannotRead; }
    // A read of T_MJ_SJCJ elsewhere was refused for want of the right.
    void noteCannotRead() { m_cannotRead = true; }

    // Looks again for the rows of attempts whose outcome is unknown; runs by itself every
    // RetryMilliseconds while there are such attempts. After the window's end an unknown
    // outcome is given up on (Unresolved).
    void retry(const QDateTime& now = QDateTime::currentDateTime());
    static constexpr int RetryMilliseconds = 10000;
    // A tally has shown the lists again: the manual sign-ins read beside it settle the unknown
    // attempts of the people they hold.
    void seen(const QMap<QString, QDateTime>& manualRows);
    void tallied() { retry(); }

    static QString writtenText(const QString& name);
    static QString notWrittenText(const QString& name);
    static QString unknownText(const QString& name, const QString& reason);
    static QString stillUnknownText(const QString& name);
    // "“王芳”已经签到（08:52 手动签到）", "（08:52 刷卡）"; without a time "“王芳”已经签到".
    static QString alreadyArrivedText(
        const QString& name, const QDateTime& at = QDateTime(), Source source = Source::Swipe);
    static QString refusedText(const QString& reason, const QString& error);
    static QString unconfirmableText(const QString& name, const QString& reason);
    static QString unresolvedText(const QString& name);
    // What the list window says once when it opens on a login that cannot read T_MJ_SJCJ.
    static QString cannotReadText();
    // Why an insert failed, and why a look-up was refused, in the operator's words.
    static QString insertReason(Cause cause);
    static QString lookUpReason(Cause cause);
    static QString noAnswerReason() { return QStringLiteral("数据库没有及时应答"); }
    static QString brokenReason() { return QStringLiteral("与数据库的连接中断"); }

signals:
    // text: the whole message for the operator.
    void told(
        const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text);

private:
    enum class Stage { Writing, Stuck, LookingUp, LookUpDue, Unconfirmable };
    struct Pending
    {
        QString name;
        // Counts up with each attempt of the person: what an older one reports only settles
        // the person when it saw the row.
        quint64 serial = 0;
        Stage stage = Stage::Writing;
        bool toldUnknown = false;
        QString unknownReason;
    };
    // What the write job found or did.
    struct Written
    {
        bool inserted = false;
        QDateTime at;
        Source source = Source::Manual;
        bool cannotRead = false;
    };
    // What the job left behind for a failure: read only once the job has ended.
    struct Progress;

    void write(const QString& gh, quint64 serial);
    void writeEnded(const QString& gh, quint64 serial, const Reply<Written>& reply,
        const std::shared_ptr<Progress>& progress);
    void stuck(const QString& gh);
    void attemptEnded(const QString& gh, const Attempt& attempt);
    void lookUp(const QString& gh);
    void lookedUp(const QString& gh, const Reply<QDateTime>& reply);
    void settle(const QString& gh, Outcome outcome, const QString& text);
    void tellUnknown(const QString& gh);
    void lookUpLater();

    BoardDatabase& m_database;
    QTimer* m_retry = nullptr;
    QMap<QString, Pending> m_attempts;
    Meeting m_meeting;
    quint64 m_serial = 0;
    bool m_cannotRead = false;
};
