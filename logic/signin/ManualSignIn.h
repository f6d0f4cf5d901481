// Manual sign-ins: the insert, stamped against the server's own time, and what is told of it, also
// when the server held it up and whether the row was written is known only later.
#pragma once

#include "data/Connection.h"
#include "logic/db/DatabaseReply.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QString>

class BoardDatabase;
class QTimer;

// An insert that passed the deadline, or whose connection broke, may or may not have committed.
// Its outcome is settled only once its statement can no longer commit: when its job ended (its
// own result, however late), or else by a look-up on another connection after that, for the
// person's manual row at or after the moment read from the server just before the insert. Until
// then the person cannot be signed in again, so nobody is written twice because a message said
// "failed" of a row that was written.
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
        AlreadyArrived, // counts as arrived already (or was signed in by hand): nothing written
        Unconfirmable, // the look-up was refused: the list after the next tally shows it
    };
    Q_ENUM(Outcome)

    // Where an attempt ended: whether its insert went out, whether it was written, and
    // otherwise the failure it ended with (the driver's text, passwords masked).
    struct Attempt
    {
        bool insertSent = false;
        bool inserted = false;
        DatabaseFailure failure;
    };
    // What an attempt's end says of its row.
    enum class Verdict { Written, NotWritten, Unknown };
    static Verdict judge(const Attempt& attempt);

    // What a failure was, as far as the driver's text says.
    enum class Cause { Timeout, Permission, MissingTable, Locked, Connection, Other };
    static Cause causeOf(const QString& error, Connection::Failure failure);

    explicit ManualSignIn(BoardDatabase& database, QObject* parent = nullptr);
    ~ManualSignIn() override;

    // Writes a manual sign-in of the employee number, unless the person already counts as
    // arrived or an earlier attempt of theirs is still unknown; told() follows (at once when
    // nothing is written).
    void request(const QString& gh, const QString& name, bool alreadyArrived);
    // An attempt of the employee number is out or its outcome is still unknown.
    bool unsettled(const QString& gh) const { return m_attempts.contains(gh); }
    bool hasUnsettled() const { return !m_attempts.isEmpty(); }

    // Looks again for the rows of attempts whose look-up could not be answered; runs by itself
    // every RetryMilliseconds while there are such attempts.
    void retry();
    static constexpr int RetryMilliseconds = 10000;
    // After an insert whose connection broke without the server's answer, how long after a
    // first look that found no row a second one must find none too.
    static constexpr int ConfirmMilliseconds = 5000;
    // A tally has shown the lists again: attempts whose rows could not be looked up are let go
    // (the operator was told to check the list after it).
    void tallied();

    static QString writtenText(const QString& name);
    static QString notWrittenText(const QString& name);
    static QString unknownText(const QString& name, const QString& reason);
    static QString stillUnknownText(const QString& name);
    static QString alreadyArrivedText(const QString& name);
    static QString refusedText(const QString& reason, const QString& error);
    static QString unconfirmableText(const QString& name, const QString& reason);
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
        QDateTime mark;
        Stage stage = Stage::Writing;
        bool toldUnknown = false;
        QString unknownReason;
        // No row found is believed only when seen again ConfirmMilliseconds later.
        bool confirmNone = false;
        QElapsedTimer noneSince;
    };

    // The server's time is read first, then the insert goes out stamped after it.
    void markRead(const QString& gh, const Reply<QDateTime>& reply);
    void insert(const QString& gh);
    void stuck(const QString& gh);
    void attemptEnded(const QString& gh, const Attempt& attempt);
    void lookUp(const QString& gh);
    void lookedUp(const QString& gh, const Reply<int>& reply);
    void settle(const QString& gh, Outcome outcome, const QString& text);
    void tellUnknown(const QString& gh);

    BoardDatabase& m_database;
    QTimer* m_retry = nullptr;
    QMap<QString, Pending> m_attempts;
};
