// Adds card swipes for today's meeting at a believable pace, so the board's counts move during a
// demo.
#include "demo/SwipeSimulator.h"

#include "data/DateTimeText.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Per mille: share of the registered people not signed in yet who will still come.
const int comePerMille = 880;
// Per mille of events: someone not registered at the meeting's reader; someone at another reader.
const int unregisteredPerMille = 60;
const int otherReaderPerMille = 40;
// Per mille of arrivals followed by a second swipe a few seconds later.
const int repeatPerMille = 120;
// At most this many swipes in one step, and never catch up more than this far behind `now`.
const int maxBatch = 8;
const int maxLagSeconds = 20;

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// A date from a datetime column: a timestamp on PostgreSQL, ISO text on SQLite.
QDate dateOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime dateTimeOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    return DateTimeText::parseStored(v.toString());
}

// Minutes since midnight of an "HH:MM" text, or -1.
int minutesOf(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2)
        return -1;
    bool okHours = false;
    bool okMinutes = false;
    const int hours = parts[0].toInt(&okHours);
    const int minutes = parts[1].toInt(&okMinutes);
    if (!okHours || !okMinutes || hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        return -1;
    return hours * 60 + minutes;
}

// Reader addresses of a meeting's own SBDZ text such as "401,402".
QList<int> devicesOf(const QString& text)
{
    static const QRegularExpression separators(
        QStringLiteral("[,;\\s\\x{FF0C}\\x{FF1B}\\x{3001}]+"));
    QList<int> devices;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int device = part.toInt(&ok);
        if (ok && !devices.contains(device))
            devices << device;
    }
    return devices;
}

} // namespace

SwipeSimulator::SwipeSimulator(QSqlDatabase db, quint32 seed)
    : m_db(std::move(db))
    , m_seed(seed)
    , m_state(seed)
{
}

// Today's meeting as the meeting register has it (the highest number dated today), and every
// reader that any meeting names in its own SBDZ list.
struct SwipeSimulator::MeetingRow
{
    bool found = false;
    int number = 0;
    QString name;
    QString startText;
    QString endText;
    QString leadText;
    QString ownDevices;
    int group = 0;
    QList<int> namedDevices;
};

// The people registered for the meeting, each once, in the register's order.
struct SwipeSimulator::Registration
{
    QStringList numbers;
    QSet<QString> away;
};

namespace {

bool queryFailed(QString* error, const QSqlQuery& q, const char* what)
{
    return fail(error, u("读取%1时出错：%2").arg(u(what), q.lastError().text()));
}

} // namespace

bool SwipeSimulator::prepare(const QDate& today, QString* error)
{
    m_prepared = false;
    m_state = State(m_seed);
    m_devices.clear();
    m_otherDevices.clear();
    m_names.clear();
    m_lastBatch.clear();
    if (!m_db.isOpen())
        return fail(error, u("考勤数据库没有打开。"));

    QSqlQuery q(m_db);
    MeetingRow meeting;
    if (!readTodaysMeeting(q, today, &meeting))
        return queryFailed(error, q, "会议登记表");
    if (!meeting.found) {
        return fail(error,
            u("数据库中没有 %1 的会议。请先运行“signin-demo create 目录”重新生成演示数据库。")
                .arg(today.toString(QStringLiteral("yyyy-MM-dd"))));
    }
    m_meeting = meeting.number;
    m_meetingName = meeting.name;
    if (!setTimes(today, meeting, error))
        return false;
    if (!readDevices(q, meeting, error))
        return false;

    Registration registration;
    if (!readRegistration(q, &registration))
        return queryFailed(error, q, "参会人员登记表");
    QStringList employees;
    if (!readEmployees(q, &employees))
        return queryFailed(error, q, "员工表");
    QSet<QString> signedIn;
    if (!readTodaysSwipes(q, today, &signedIn))
        return queryFailed(error, q, "刷卡记录");
    chooseWhoComes(registration, signedIn, employees);

    m_error.clear();
    m_prepared = true;
    return true;
}

bool SwipeSimulator::readTodaysMeeting(QSqlQuery& q, const QDate& today, MeetingRow* meeting)
{
    if (!q.exec(
            QStringLiteral("select HYBH, HYMC, RQ, KSSJ, JSSJ, FSJ, SBDZ, HYSBH from T_KQ_HYDJ")))
        return false;
    while (q.next()) {
        for (const int d : devicesOf(q.value(6).toString()))
            meeting->namedDevices << d;
        const int number = q.value(0).toInt();
        if (dateOf(q.value(2)) != today || (meeting->found && number < meeting->number))
            continue;
        meeting->found = true;
        meeting->number = number;
        meeting->name = q.value(1).toString().trimmed();
        meeting->startText = q.value(3).toString();
        meeting->endText = q.value(4).toString();
        meeting->leadText = q.value(5).toString();
        meeting->ownDevices = q.value(6).toString();
        meeting->group = q.value(7).toInt();
    }
    return true;
}

bool SwipeSimulator::setTimes(const QDate& today, const MeetingRow& meeting, QString* error)
{
    const int start = minutesOf(meeting.startText);
    const int end = minutesOf(meeting.endText);
    const int lead = meeting.leadText.trimmed().isEmpty() ? 0 : minutesOf(meeting.leadText);
    if (start < 0 || end < 0 || lead < 0 || end < start) {
        return fail(error,
            u("会议 %1 的时间无法识别：开始“%2”，结束“%3”，提前“%4”。")
                .arg(m_meeting)
                .arg(meeting.startText, meeting.endText, meeting.leadText));
    }
    const QDateTime midnight(today, QTime(0, 0));
    m_start = midnight.addSecs(qint64(start) * 60);
    m_end = midnight.addSecs(qint64(end) * 60);
    m_opens = m_start.addSecs(-qint64(lead) * 60);
    return true;
}

bool SwipeSimulator::readDevices(QSqlQuery& q, const MeetingRow& meeting, QString* error)
{
    // Readers: the device group's rows, or the meeting's own list when the group has none.
    if (!q.exec(QStringLiteral("select HYSBH, SBDZ from T_KQ_HYSSB")))
        return queryFailed(error, q, "会议设备表");
    QList<int> named = meeting.namedDevices;
    while (q.next()) {
        const int device = q.value(1).toInt();
        if (q.value(0).toInt() == meeting.group) {
            if (!m_devices.contains(device))
                m_devices << device;
        } else {
            named << device;
        }
    }
    if (m_devices.isEmpty())
        m_devices = devicesOf(meeting.ownDevices);
    if (m_devices.isEmpty())
        return fail(error, u("会议 %1 没有配置读卡器，无法模拟刷卡。").arg(m_meeting));
    for (const int d : std::as_const(named))
        if (!m_devices.contains(d) && !m_otherDevices.contains(d))
            m_otherDevices << d;
    std::sort(m_otherDevices.begin(), m_otherDevices.end());
    return true;
}

bool SwipeSimulator::readRegistration(QSqlQuery& q, Registration* registration) const
{
    q.prepare(QStringLiteral("select RYGH, SFGC from T_KQ_YHRYDJ where HYBH = ?"));
    q.addBindValue(m_meeting);
    if (!q.exec())
        return false;
    QSet<QString> seen;
    while (q.next()) {
        const QString number = q.value(0).toString().trimmed();
        // A set answers "seen before?": a search of the list made this loop quadratic, and on
        // SQLite the open read keeps its lock meanwhile, so for a meeting of 70,000 people every
        // writer of the file (the board's manual sign-in) waited seconds for its busy timeout.
        if (number.isEmpty() || seen.contains(number))
            continue;
        seen.insert(number);
        registration->numbers << number;
        if (q.value(1).toInt() == 1)
            registration->away.insert(number);
    }
    return true;
}

bool SwipeSimulator::readEmployees(QSqlQuery& q, QStringList* employees)
{
    if (!q.exec(QStringLiteral("select GH, XM from T_GLZX_YGWH")))
        return false;
    while (q.next()) {
        const QString number = q.value(0).toString().trimmed();
        if (!m_names.contains(number))
            *employees << number;
        m_names.insert(number, q.value(1).toString().trimmed());
    }
    return true;
}

bool SwipeSimulator::readTodaysSwipes(QSqlQuery& q, const QDate& today, QSet<QString>* signedIn)
{
    // Who has signed in, and how many swipes each person has today.
    const QDateTime midnight(today, QTime(0, 0));
    q.prepare(QStringLiteral("select GH, SKSJ, SBDZ from T_KQ_SJCJ where SKSJ >= ? and SKSJ < ?"));
    q.addBindValue(DateTimeText::stored(midnight));
    q.addBindValue(DateTimeText::stored(midnight.addDays(1)));
    if (!q.exec())
        return false;
    while (q.next()) {
        const QString number = q.value(0).toString().trimmed();
        ++m_state.swipesToday[number];
        const QDateTime at = dateTimeOf(q.value(1));
        if (m_devices.contains(q.value(2).toInt()) && at >= m_opens && at <= m_end)
            signedIn->insert(number);
    }
    return true;
}

void SwipeSimulator::chooseWhoComes(
    const Registration& registration, const QSet<QString>& signedIn, const QStringList& employees)
{
    // Who of the rest will come: not those on leave, not numbers missing from the employee
    // register (people who have left), and most of the others.
    for (const QString& number : registration.numbers) {
        if (signedIn.contains(number) || registration.away.contains(number)
            || !m_names.contains(number) || m_state.swipesToday.value(number) >= 2)
            continue;
        if (m_state.random.chance(comePerMille))
            m_state.pending << number;
    }
    m_state.random.shuffle(m_state.pending);
    // Employees not registered who have not swiped today: passers-by at the meeting's readers.
    const QSet<QString> registered(registration.numbers.cbegin(), registration.numbers.cend());
    for (const QString& number : employees)
        if (!registered.contains(number) && m_state.swipesToday.value(number) == 0)
            m_state.outsiders << number;
    m_state.random.shuffle(m_state.outsiders);
}

bool SwipeSimulator::isFinished() const
{
    return m_prepared && (m_state.over || (m_state.pending.isEmpty() && m_state.repeats.isEmpty()));
}

int SwipeSimulator::step(const QDateTime& nowWithMs)
{
    m_lastBatch.clear();
    if (!m_prepared || isFinished())
        return 0;
    const QDateTime now = nowWithMs.addMSecs(-nowWithMs.time().msec());
    if (now > m_end) {
        // Nobody signs in after the meeting.
        m_state.over = true;
        return 0;
    }
    if (now < m_opens) {
        m_state.nextEvent = QDateTime();
        return 0;
    }

    State s = m_state;
    // The first swipe comes at once; after a long pause, carry on from now.
    if (!s.nextEvent.isValid() || s.nextEvent < now.addSecs(-maxLagSeconds))
        s.nextEvent = now;

    QList<Swipe> batch;
    while (s.nextEvent <= now && !s.pending.isEmpty() && batch.size() < maxBatch) {
        addEvent(s, now, batch);
        s.nextEvent = s.nextEvent.addSecs(secondsToNextEvent(s, s.nextEvent));
    }
    for (qsizetype i = 0; i < s.repeats.size();) {
        const DueRepeat r = s.repeats.at(i);
        if (r.due > now) {
            ++i;
            continue;
        }
        s.repeats.removeAt(i);
        if (s.swipesToday.value(r.employeeNumber) < 2)
            addSwipe(s, r.employeeNumber, r.device, now, Kind::Repeat, batch);
    }

    if (!batch.isEmpty() && !save(batch))
        return -1;
    m_state = s;
    m_lastBatch = batch;
    return int(batch.size());
}

void SwipeSimulator::addEvent(State& s, const QDateTime& at, QList<Swipe>& batch) const
{
    const int roll = s.random.range(0, 999);
    if (roll < unregisteredPerMille && !s.outsiders.isEmpty()) {
        addSwipe(
            s, s.outsiders.takeLast(), s.random.pick(m_devices), at, Kind::Unregistered, batch);
        return;
    }
    if (roll < unregisteredPerMille + otherReaderPerMille && !m_otherDevices.isEmpty()) {
        // Either one of the next few to arrive goes to the wrong hall first (and still has a
        // swipe left for the right one), or a passer-by not expected here.
        const int device = s.random.pick(m_otherDevices);
        if (s.random.chance(500)) {
            const int look = int(std::min<qsizetype>(4, s.pending.size()));
            for (int i = 0; i < look; ++i) {
                const QString& number = s.pending.at(i);
                if (s.swipesToday.value(number) == 0) {
                    addSwipe(s, number, device, at, Kind::OtherReader, batch);
                    return;
                }
            }
        }
        if (!s.outsiders.isEmpty()) {
            addSwipe(s, s.outsiders.takeLast(), device, at, Kind::OtherReader, batch);
            return;
        }
    }

    const QString number = s.pending.takeFirst();
    const int device = s.random.pick(m_devices);
    addSwipe(s, number, device, at, Kind::Arrival, batch);
    if (s.swipesToday.value(number) < 2 && s.random.chance(repeatPerMille)) {
        const int again = s.random.chance(700) ? device : s.random.pick(m_devices);
        s.repeats << DueRepeat { number, again, at.addSecs(s.random.range(2, 60)) };
    }
}

void SwipeSimulator::addSwipe(State& s, const QString& number, int device, const QDateTime& at,
    Kind kind, QList<Swipe>& batch) const
{
    ++s.swipesToday[number];
    batch << Swipe { number, m_names.value(number), device, at, kind };
}

int SwipeSimulator::secondsToNextEvent(State& s, const QDateTime& from) const
{
    // Before the start: the rush, 1 to 4 s apart. Afterwards stragglers, further and further
    // apart: about 6 s at the start, 10 s ten minutes later, at most about 40 s.
    if (from < m_start)
        return s.random.range(1, 4);
    const int mean = int(std::min<qint64>(40, 6 + m_start.secsTo(from) / 150));
    return s.random.range(std::max(1, mean / 2), mean * 3 / 2);
}

bool SwipeSimulator::save(const QList<Swipe>& batch)
{
    if (!m_db.transaction()) {
        m_error = u("无法开始写入刷卡记录：%1").arg(m_db.lastError().text());
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ, SXBZT, SFHMD, SJLX) "
                             "values (?, ?, ?, 0, 0, 0)"));
    for (const Swipe& swipe : batch) {
        q.addBindValue(swipe.employeeNumber);
        q.addBindValue(DateTimeText::stored(swipe.time));
        q.addBindValue(swipe.device);
        if (!q.exec()) {
            m_error = u("写入刷卡记录时出错：%1").arg(q.lastError().text());
            q.finish();
            m_db.rollback();
            return false;
        }
    }
    if (!m_db.commit()) {
        m_error = u("无法保存刷卡记录：%1").arg(m_db.lastError().text());
        m_db.rollback();
        return false;
    }
    return true;
}
