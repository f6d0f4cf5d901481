// Manual sign-ins as the board keeps them: a request is written unless the person is signed in
// already, and the absent list marks who was signed in by hand, by any station and any earlier
// run, until a tally finds the swipe.
#include "logic/session/SignInDesk.h"

#include "data/DB_Common.h"
#include "data/RowTable.h"
#include "logic/db/BoardDatabase.h"
#include "logic/db/BoardQueries.h"
#include "logic/session/BoardState.h"
#include "logic/tally/AttendanceTally.h"

SignInDesk::SignInDesk(BoardDatabase& database, BoardState& state, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_state(state)
    , m_manualSignIn(database)
{
    connect(&m_manualSignIn, &ManualSignIn::told, this, &SignInDesk::told);
    // The absent list marks who was signed in by hand until a reader's swipe is found, and
    // whose sign-in is still unknown.
    m_state.DataSource4.setRowNote([this](const RowSet& set, int row) {
        const int field = set.fieldIndex(QStringLiteral("GH"));
        if (field < 0)
            return QString();
        const QString gh = set.text(row, field);
        const auto mark = m_marked.constFind(gh);
        if (mark != m_marked.cend())
            return note(*mark);
        return m_manualSignIn.unsettled(gh) ? unknownNote() : QString();
    });
}

QString SignInDesk::note(const QDateTime& at)
{
    const QString words = QStringLiteral("已手动签到");
    return at.isValid() ? words + QLatin1Char(' ') + at.toString(QStringLiteral("HH:mm")) : words;
}

QSet<QString> SignInDesk::marked() const
{
    QSet<QString> numbers;
    for (auto it = m_marked.cbegin(); it != m_marked.cend(); ++it)
        numbers.insert(it.key());
    return numbers;
}

ManualSignIn::Meeting SignInDesk::meeting() const
{
    ManualSignIn::Meeting m;
    m.windowStart = m_state.SignInStart;
    m.windowEnd = m_state.SignInEnd;
    const QDate day
        = m_state.MeetingStart.isValid() ? m_state.MeetingStart.date() : m_state.SignInStart.date();
    m.dayEnd = ManualSignIn::dayEndOf(day, m_state.SignInEnd);
    if (!m_state.DeviceList.trimmed().isEmpty())
        m.devices = AttendanceTally::deviceValues(m_state.DeviceList);
    return m;
}

QDateTime SignInDesk::arrivedAt(const QString& gh) const
{
    const RowSet& set = m_state.ads_result2;
    if (!set.isOpen())
        return QDateTime();
    const RowTable& arrived = set.table();
    const int field = arrived.fieldIndex(QStringLiteral("GH"));
    const int time = arrived.fieldIndex(AttendanceTally::SignInTimeField);
    for (int r = 0; field >= 0 && r < arrived.recordCount(); ++r) {
        if (arrived.text(r, field) != gh)
            continue;
        QDateTime at;
        if (time >= 0) {
            const QVariant v = arrived.value(r, time);
            at = v.metaType().id() == QMetaType::QDateTime
                ? v.toDateTime()
                : QDateTime::fromString(
                    v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        // Counted as arrived without a readable time: still arrived.
        return at.isValid() ? at : m_state.SignInStart;
    }
    return QDateTime();
}

void SignInDesk::request(const QString& gh, const QString& name)
{
    m_manualSignIn.setMeeting(meeting());
    // Whoever the last tally counted as arrived, or who is marked as signed in by hand, is not
    // written again; the rest is for the database's own guard.
    const QDateTime swiped = arrivedAt(gh);
    if (swiped.isValid()) {
        m_manualSignIn.request(gh, name, swiped, ManualSignIn::Source::Swipe);
        return;
    }
    const auto mark = m_marked.constFind(gh);
    if (mark != m_marked.cend() && mark->isValid()) {
        m_manualSignIn.request(gh, name, *mark, ManualSignIn::Source::Manual);
        return;
    }
    m_manualSignIn.request(gh, name);
}

void SignInDesk::dropArrived()
{
    if (m_marked.isEmpty() || !m_state.ads_result2.isOpen())
        return;
    const RowSet& arrived = m_state.ads_result2;
    const int gh = arrived.fieldIndex(QStringLiteral("GH"));
    for (int r = 0; gh >= 0 && r < arrived.recordCount(); ++r)
        m_marked.remove(arrived.text(r, gh));
}

void SignInDesk::arrivedTaken()
{
    dropArrived();
    readMarks();
}

void SignInDesk::readMarks()
{
    const ManualSignIn::Meeting m = meeting();
    m_manualSignIn.setMeeting(m);
    if (!m.windowStart.isValid() || m_manualSignIn.cannotRead())
        return;
    const QDateTime from = m.windowStart;
    const QDateTime to = m.dayEnd;
    m_database.request(
        [from, to](Connection& c) {
            RowTable rows(QStringLiteral("ManualSignIns"));
            if (!OpenSql(c, rows, BoardQueries::manualSignInsBetween(), { from, to }))
                throw JobFailed::from(c);
            QMap<QString, QDateTime> found;
            for (rows.first(); !rows.eof(); rows.next())
                found.insert(
                    rows.fieldText(QStringLiteral("GH")), rows.fieldDateTime(QStringLiteral("At")));
            return found;
        },
        [this, from](const Reply<QMap<QString, QDateTime>>& reply) { marksArrived(reply, from); },
        { &m_marksLane });
}

void SignInDesk::marksArrived(const Reply<QMap<QString, QDateTime>>& reply, const QDateTime& from)
{
    if (from != m_state.SignInStart)
        return; // read for a meeting no longer on the board
    if (!reply.ok()) {
        if (!reply.givenUp()
            && ManualSignIn::causeOf(reply.failure().text, reply.failure().kind)
                == ManualSignIn::Cause::Permission)
            m_manualSignIn.noteCannotRead();
        return; // the marks stay as they were
    }
    const QMap<QString, QDateTime>& found = reply.value();
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        m_marked.insert(it.key(), it.value());
        m_byHand.insert(it.key(), it.value());
    }
    dropArrived();
    m_manualSignIn.seen(found);
    m_state.DataSource4.notesChanged();
    emit marksRead();
}

void SignInDesk::clear()
{
    m_marked.clear();
    m_byHand.clear();
    m_manualSignIn.setMeeting(meeting());
}

void SignInDesk::told(
    const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text)
{
    if (outcome == ManualSignIn::Outcome::Written && !m_marked.contains(gh)) {
        // The person stays on the absentee list until the card system has copied the record
        // among the readers' swipes, which is what the tally counts; the time comes with the
        // next read of the manual sign-ins.
        m_marked.insert(gh, QDateTime());
    }
    if (outcome == ManualSignIn::Outcome::Written && !m_byHand.contains(gh))
        m_byHand.insert(gh, QDateTime());
    m_state.DataSource4.notesChanged();
    emit finished(gh, name, outcome, text);
}
