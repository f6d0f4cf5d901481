// Adds card swipes for today's meeting at a believable pace, so the board's counts move during a
// demo.
#pragma once

#include "demo/SeededRandom.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QSqlQuery;

// Plays the card readers of today's meeting: a rush while sign-in is open before the start
// (about four swipes per 10 s), then stragglers that thin out, now and then someone who is not
// registered, now and then someone at a reader of another meeting, and a few double swipes.
// Nobody expected at the meeting gets more than two swipes today. It stops when everyone who
// will come has come, or when the meeting is over.
//
// The caller drives it with the current time: prepare() once, then step(now) every second or so.
// step() works on the same QSqlDatabase connection as the caller, in one transaction per batch.
class SwipeSimulator
{
public:
    enum class Kind {
        Arrival, // a registered person signs in at the meeting's reader
        Repeat, // the same person swipes again a little later
        Unregistered, // someone not registered for the meeting swipes at its reader
        OtherReader // someone swipes at a reader of another meeting
    };

    struct Swipe
    {
        QString employeeNumber;
        QString name; // empty when the employee register has no such number
        int device = 0;
        QDateTime time;
        Kind kind = Kind::Arrival;
    };

    SwipeSimulator(QSqlDatabase db, quint32 seed);

    // Finds today's meeting (the highest number dated `today`), its readers (the device group's
    // rows, or else the meeting's own SBDZ list), the registered people who have not signed in
    // yet and who of them will come. Returns false and sets *error (Chinese) on failure.
    bool prepare(const QDate& today, QString* error);

    // Writes the swipes due at `now` (all stamped `now`, to the second) and returns how many;
    // 0 before sign-in opens, after the end or when nothing is due. Returns -1 when the database
    // refuses the batch (see errorString()); the same swipes are then tried again next time.
    // After a long pause between calls it carries on from `now` instead of catching up.
    int step(const QDateTime& now);

    // True once nobody else will come (everyone expected has swiped, or the meeting is over).
    bool isFinished() const;

    int meetingNumber() const { return m_meeting; }
    QString meetingName() const { return m_meetingName; }
    QDateTime signInOpens() const { return m_opens; }
    QDateTime meetingStart() const { return m_start; }
    QDateTime meetingEnd() const { return m_end; }
    // The readers of today's meeting.
    QList<int> devices() const { return m_devices; }
    // Readers of other meetings, where people now and then swipe by mistake.
    QList<int> otherDevices() const { return m_otherDevices; }
    // Registered people who have not signed in yet but still will.
    int expectedCount() const { return int(m_state.pending.size()); }
    // The swipes written by the last successful step().
    QList<Swipe> lastBatch() const { return m_lastBatch; }
    QString errorString() const { return m_error; }

private:
    struct DueRepeat
    {
        QString employeeNumber;
        int device = 0;
        QDateTime due;
    };

    // Everything step() changes; step() works on a copy and keeps it only once the batch is saved.
    struct State
    {
        explicit State(quint32 seed)
            : random(seed)
        {
        }
        SeededRandom random;
        QStringList pending; // registered people still to come, in arrival order
        QStringList outsiders; // employees not registered who have not swiped today
        QHash<QString, int> swipesToday;
        QList<DueRepeat> repeats;
        QDateTime nextEvent;
        bool over = false;
    };

    struct MeetingRow;
    struct Registration;

    // The steps of prepare(), in this order. The readers return false when their statement
    // fails (the query then holds the error).
    static bool readTodaysMeeting(QSqlQuery& q, const QDate& today, MeetingRow* meeting);
    bool setTimes(const QDate& today, const MeetingRow& meeting, QString* error);
    bool readDevices(QSqlQuery& q, const MeetingRow& meeting, QString* error);
    bool readRegistration(QSqlQuery& q, Registration* registration) const;
    bool readEmployees(QSqlQuery& q, QStringList* employees);
    bool readTodaysSwipes(QSqlQuery& q, const QDate& today, QSet<QString>* signedIn);
    void chooseWhoComes(const Registration& registration, const QSet<QString>& signedIn,
        const QStringList& employees);

    void addEvent(State& s, const QDateTime& at, QList<Swipe>& batch) const;
    void addSwipe(State& s, const QString& number, int device, const QDateTime& at, Kind kind,
        QList<Swipe>& batch) const;
    int secondsToNextEvent(State& s, const QDateTime& from) const;
    bool save(const QList<Swipe>& batch);

    QSqlDatabase m_db;
    quint32 m_seed;
    State m_state;
    bool m_prepared = false;
    int m_meeting = 0;
    QString m_meetingName;
    QDateTime m_opens;
    QDateTime m_start;
    QDateTime m_end;
    QList<int> m_devices;
    QList<int> m_otherDevices;
    QHash<QString, QString> m_names;
    QList<Swipe> m_lastBatch;
    QString m_error;
};
