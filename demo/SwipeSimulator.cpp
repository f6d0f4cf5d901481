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
    auto queryFailed = [&](const char* what) {
        return fail(error, u("读取%1时出错：%2").arg(u(what), q.lastError().text()));
    };

    // Today's meeting, and every reader named by any meeting.
    if (!q.exec(
            QStringLiteral("select HYBH, HYMC, RQ, KSSJ, JSSJ, FSJ, SBDZ, HYSBH from T_KQ_HYDJ")))
        return queryFailed("会议登记表");
    int group = 0;
    QString ownDevices;
    QString startText;
    QString endText;
    QString leadText;
    QList<int> named;
    bool found = false;
    while (q.next()) {
        for (const int d : devicesOf(q.value(6).toString()))
            named << d;
        const int number = q.value(0).toInt();
        if (dateOf(q.value(2)) != today || (found && number < m_meeting))
            continue;
        found = true;
        m_meeting = number;
        m_meetingName = q.value(1).toString().trimmed();
        startText = q.value(3).toString();
        endText = q.value(4).toString();
        leadText = q.value(5).toString();
        ownDevices = q.value(6).toString();
        group = q.value(7).toInt();
    }
    if (!found) {
        return fail(error,
            u("数据库中没有 %1 的会议。请先运行“signin-demo create 目录”重新生成演示数据库。")
                .arg(today.toString(QStringLiteral("yyyy-MM-dd"))));
    }

    const int start = minutesOf(startText);
    const int end = minutesOf(endText);
    const int lead = leadText.trimmed().isEmpty() ? 0 : minutesOf(leadText);
    if (start < 0 || end < 0 || lead < 0 || end < start) {
        return fail(error,
            u("会议 %1 的时间无法识别：开始“%2”，结束“%3”，提前“%4”。")
                .arg(m_meeting)
                .arg(startText, endText, leadText));
    }
    const QDateTime midnight(today, QTime(0, 0));
    m_start = midnight.addSecs(qint64(start) * 60);
    m_end = midnight.addSecs(qint64(end) * 60);
    m_opens = m_start.addSecs(-qint64(lead) * 60);

    // Readers: the device group's rows, or the meeting's own list when the group has none.
    if (!q.exec(QStringLiteral("select HYSBH, SBDZ from T_KQ_HYSSB")))
        return queryFailed("会议设备表");
    while (q.next()) {
        const int device = q.value(1).toInt();
        if (q.value(0).toInt() == group) {
            if (!m_devices.contains(device))
                m_devices << device;
        } else {
            named << device;
        }
    }
    if (m_devices.isEmpty())
        m_devices = devicesOf(ownDevices);
    if (m_devices.isEmpty())
        return fail(error, u("会议 %1 没有配置读卡器，无法模拟刷卡。").arg(m_meeting));
    for (const int d : std::as_const(named))
        if (!m_devices.contains(d) && !m_otherDevices.contains(d))
            m_otherDevices << d;
    std::sort(m_otherDevices.begin(), m_otherDevices.end());

    q.prepare(QStringLiteral("select RYGH, SFGC from T_KQ_YHRYDJ where HYBH = ?"));
    q.addBindValue(m_meeting);
    if (!q.exec())
        return queryFailed("参会人员登记表");
    // Each number once, in the order read. A set answers "seen before?": a search of the list
    // made this loop quadratic, and on SQLite the open read keeps its lock meanwhile, so for a
    // meeting of 70,000 people every writer of the file (the board's manual sign-in) waited
    // seconds and ran into its busy timeout.
    QStringList registered;
    QSet<QString> registeredSet;
    QSet<QString> away;
    while (q.next()) {
        const QString number = q.value(0).toString().trimmed();
        if (number.isEmpty() || registeredSet.contains(number))
            continue;
        registered << number;
        registeredSet.insert(number);
        if (q.value(1).toInt() == 1)
            away.insert(number);
    }

    if (!q.exec(QStringLiteral("select GH, XM from T_GLZX_YGWH")))
        return queryFailed("员工表");
    QStringList employees;
    while (q.next()) {
        const QString number = q.value(0).toString().trimmed();
        if (!m_names.contains(number))
            employees << number;
        m_names.insert(number, q.value(1).toString().trimmed());
    }

    // Today's swipes so far: who has signed in, and how many swipes each person has today.
    q.prepare(QStringLiteral("select GH, SKSJ, SBDZ from T_KQ_SJCJ where SKSJ >= ? and SKSJ < ?"));
    q.addBindValue(DateTimeText::stored(midnight));
    q.addBindValue(DateTimeText::stored(midnight.addDays(1)));
    if (!q.exec())
        return queryFailed("刷卡记录");
    QSet<QString> signedIn;
    while (q.next()) {
        const QString number = q.value(0).toString().trimmed();
        ++m_state.swipesToday[number];
        const QDateTime at = dateTimeOf(q.value(1));
        if (m_devices.contains(q.value(2).toInt()) && at >= m_opens && at <= m_end)
            signedIn.insert(number);
    }

    // Who of the rest will come: not those on leave, not numbers missing from the employee
    // register (people who have left), and most of the others.
    for (const QString& number : std::as_const(registered)) {
        if (signedIn.contains(number) || away.contains(number) || !m_names.contains(number)
            || m_state.swipesToday.value(number) >= 2)
            continue;
        if (m_state.random.chance(comePerMille))
            m_state.pending << number;
    }
    m_state.random.shuffle(m_state.pending);
    for (const QString& number : std::as_const(employees))
        if (!registeredSet.contains(number) && m_state.swipesToday.value(number) == 0)
            m_state.outsiders << number;
    m_state.random.shuffle(m_state.outsiders);

    m_error.clear();
    m_prepared = true;
    return true;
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
