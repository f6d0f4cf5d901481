// Writes a believable attendance database and its ado.udl so the board can be tried without a real
// server.
#include "demo/DemoDatabase.h"

#include "data/Connection.h"
#include "data/DataLink.h"
#include "data/DateTimeText.h"
#include "data/FreeTdsConfig.h"

#include "demo/AttendanceSchema.h"
#include "demo/SeededRandom.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <iterator>

namespace {

// Fixed so that the same `now` always gives the same database.
const quint32 demoSeed = 20261222;
// Carried by the meeting that makeTodaysMeeting() builds. build() compares against it to choose
// the swipe generator, so it must differ from the numbers 11 to 17 in meetingPlans, or a planned
// meeting would be filled as if it were running now.
const int todaysMeeting = 18;

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The SQLite form of a meeting's date: the day with a zero time, such as "2026-03-05 00:00:00". A
// server gets a QDateTime at midnight instead, see writeMeetings().
QString midnightText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// Turns minutes since midnight into HH:MM, so 870 gives "14:30". It serves for durations too: a
// lead of 30 minutes becomes "00:30". Nothing wraps at 24 hours, so callers keep the value between
// 0 and 1439.
QString clockText(int minutesOfDay)
{
    return QStringLiteral("%1:%2")
        .arg(minutesOfDay / 60, 2, 10, QLatin1Char('0'))
        .arg(minutesOfDay % 60, 2, 10, QLatin1Char('0'));
}

// Splits a UTF-8 string of Chinese characters into one-character strings.
QStringList characters(const char* utf8)
{
    QStringList list;
    // Iterates UTF-16 code units, so a character outside the Basic Multilingual Plane would be
    // torn into two halves. The character lists passed in must stay within that plane.
    for (const QChar c : QString::fromUtf8(utf8))
        list << QString(c);
    return list;
}

// Chooses the list of job titles in randomTitle(); nothing else depends on it.
enum class DepartmentKind { Administration, College, Library, Technology, Logistics };

// `size` is the exact number of employees dealt to the department. `head` is the title of the
// first one dealt to it, and the second gets the same title with 副 in front, so 处长 also yields
// 副处长.
struct Department
{
    const char* name;
    int size;
    DepartmentKind kind;
    const char* head;
};

// 600 employees in all.
const Department departments[] = {
    { "办公室", 22, DepartmentKind::Administration, "主任" },
    { "教务处", 28, DepartmentKind::Administration, "处长" },
    { "学生处", 26, DepartmentKind::Administration, "处长" },
    { "财务处", 20, DepartmentKind::Administration, "处长" },
    { "人事处", 18, DepartmentKind::Administration, "处长" },
    { "后勤保障处", 42, DepartmentKind::Logistics, "处长" },
    { "图书馆", 30, DepartmentKind::Library, "馆长" },
    { "信息技术中心", 26, DepartmentKind::Technology, "主任" },
    { "文学院", 88, DepartmentKind::College, "院长" },
    { "理学院", 104, DepartmentKind::College, "院长" },
    { "经济管理学院", 86, DepartmentKind::College, "院长" },
    { "外国语学院", 64, DepartmentKind::College, "院长" },
    { "继续教育与国际交流合作学院", 46, DepartmentKind::College, "院长" },
};

// `group` ties a reader to the meetings with the same Meeting::group, and `address` is the value
// that a swipe records as its device.
struct Reader
{
    int group;
    int address;
    const char* name;
};

// Readers of the halls used for meetings. Group 6 (行政楼第一会议室) deliberately has no rows:
// its meeting names its readers 401 and 402 in its own SBDZ text.
const Reader readers[] = {
    { 1, 101, "大礼堂东门" },
    { 1, 102, "大礼堂西门" },
    { 1, 103, "大礼堂北门" },
    { 2, 201, "学术报告厅前门" },
    { 2, 202, "学术报告厅后门" },
    { 3, 301, "体育馆一号门" },
    { 3, 302, "体育馆二号门" },
    { 3, 303, "体育馆三号门" },
    { 3, 304, "体育馆四号门" },
};
const int unlistedGroup = 6;
// equipAndRecord() uses this list for any group without rows in `readers`, not for group 6 alone.
// A new meeting with a mistyped group would therefore quietly end up with readers 401 and 402.
const char* const unlistedGroupDevices = "401,402";

// Readers that are not in any meeting hall; everyday swipes land here.
const int campusReaders[] = { 601, 602, 603 };

// `number` is the key that attendees and swipes refer to. `name` is no key, since shareNames()
// gives several people the same one. An empty `title` is stored as null.
struct Employee
{
    QString number;
    QString name;
    QString department;
    QString sex;
    QString title;
};

// `number` need not belong to an employee: the entries in `orphans` are registered as well.
// `remark` is filled with a reason for absence only together with `away`.
struct Attendee
{
    Attendee() = default;
    explicit Attendee(const QString& employeeNumber)
        : number(employeeNumber)
    {
    }

    QString number;
    bool away = false;
    QString remark;
};

// Times are minutes since midnight of `date`, and sign-in opens `leadMinutes` before the start. A
// meeting is completed in stages: name, place and times first, then readers and registrar in
// equipAndRecord(), then attendees in registerEveryMeeting().
struct Meeting
{
    int number = 0;
    QString name;
    QString place;
    QDate date;
    int startMinute = 0;
    int endMinute = 0;
    int leadMinutes = 30;
    int group = 0;
    QList<int> devices;
    QString remark;
    QString registrar;
    QDateTime registeredAt;
    QList<Attendee> attendees;
    int attendPerMille = 900;

    // Counts from midnight, so a negative minute lands on the day before: a meeting starting at
    // 00:00 with a lead of 30 opens at 23:30 on the previous day. swipeTodaysMeeting() has to
    // allow for that.
    QDateTime at(int minuteOfDay) const
    {
        return QDateTime(date, QTime(0, 0)).addSecs(qint64(minuteOfDay) * 60);
    }
    QDateTime start() const { return at(startMinute); }
    QDateTime end() const { return at(endMinute); }
    QDateTime opens() const { return at(startMinute - leadMinutes); }
};

// Refers to an employee number and a reader address, not to a meeting. Which meeting a swipe
// counts for follows from its time and device alone.
struct Swipe
{
    QString number;
    QDateTime time;
    int device;
};

// The meetings before today's, in the order of their numbers.
struct MeetingPlan
{
    int number;
    const char* name;
    const char* place;
    int dayOffset; // from today; a weekend day moves away from today to the nearest weekday
    int start;
    int end;
    int lead;
    int group;
    int attendPerMille;
    const char* remark;
};
// The row order matters: registerEveryMeeting() addresses these meetings by position, 0 to 6, with
// today's at 7. Inserting or moving a row shifts those indexes and gives meetings the wrong
// attendees. The last row lies in the future, so build() gives it no swipes.
const MeetingPlan meetingPlans[] = {
    { 11, "第十二届教职工代表大会第三次会议", "大礼堂", -27, 14 * 60 + 30, 16 * 60 + 30, 30, 1, 930,
        "请代表提前十分钟入场" },
    { 12, "本科教学工作审核评估推进会", "学术报告厅", -20, 9 * 60, 11 * 60 + 30, 20, 2, 900,
        nullptr },
    { 13, "冬季安全生产与消防安全培训会", "体育馆", -15, 15 * 60, 17 * 60, 30, 3, 860,
        "培训结束后进行消防演练" },
    { 14, "关于深入推进继续教育与国际交流合作高质量发展的专题工作推进会", "行政楼三楼第一会议室",
        -11, 9 * 60 + 30, 11 * 60 + 30, 15, unlistedGroup, 920, nullptr },
    { 15, "财务报销与科研经费管理政策解读会", "学术报告厅", -7, 14 * 60, 16 * 60, 30, 2, 880,
        nullptr },
    { 16, "学生工作例会暨心理健康教育培训", "体育馆", -3, 19 * 60, 20 * 60 + 30, 30, 3, 840,
        "晚间会议，请合理安排时间" },
    { 17, "校园安全工作部署会", "学术报告厅", 4, 8 * 60 + 30, 10 * 60, 60, 2, 900, nullptr },
};

// Builds the whole demo data set in memory, then writes it in one transaction.
struct DemoData
{
    explicit DemoData(const QDateTime& now)
        : now(now)
        , random(demoSeed)
    {
    }

    QDateTime now;
    // One stream feeds every step, so each draw depends on all the draws before it. Adding,
    // removing or reordering a single call changes all the data generated after it.
    SeededRandom random;
    QList<Employee> employees;
    // The indexes stand in order of employee number, so the first two of each department are its
    // head and deputy. shareNames(), registerAttendees() and equipAndRecord() rely on this.
    // Reordering `employees` would invalidate the indexes.
    QHash<QString, QList<int>> membersOf; // department -> employee indexes
    QList<Meeting> meetings;
    QList<Swipe> swipes;
    // Two numbers, 37 and 58 above the last one issued, so they cannot match an employee. The
    // first is registered for today's meeting and the second for two earlier ones.
    QStringList orphans;

    // Everything, in a fixed order: the same `now` gives the same data.
    void build();
    void makeEmployees();
    void shareNames();
    void makeMeetings();
    Meeting plannedMeeting(const MeetingPlan& p) const;
    Meeting makeTodaysMeeting() const;
    void equipAndRecord(Meeting& m);
    void registerEveryMeeting();
    void registerAttendees(
        Meeting& m, const QStringList& wholeDepartments, const QList<QPair<QString, int>>& someOf);
    void swipePastMeeting(const Meeting& m);
    void swipeTodaysMeeting(const Meeting& m);
    void swipeCampusReaders();
    QList<int> devicesOutside(const Meeting& m) const;
    QString randomName(bool male);
    QString randomTitle(DepartmentKind kind);
    QDateTime randomTimeBetween(const QDateTime& from, const QDateTime& to);
};

// Returns a surname plus a given name of one or two characters. Names may repeat from call to
// call; makeEmployees() is what draws again until a name is unused.
QString DemoData::randomName(bool male)
{
    // Common surnames, the most frequent ones listed more often.
    static const QStringList surnames = [] {
        QStringList list;
        for (const QString& s : characters("王李张刘陈"))
            list << s << s << s << s << s << s;
        for (const QString& s : characters("杨黄赵吴周徐孙马朱胡郭何高林罗"))
            list << s << s << s;
        list << characters("郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔"
                           "钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛"
                           "郝龚邵万钱严覃武戴莫孔向汤");
        return list;
    }();
    static const QStringList compoundSurnames
        = { u("欧阳"), u("司马"), u("诸葛"), u("上官"), u("皇甫") };
    static const QStringList maleGiven
        = characters("伟强磊军勇杰涛明超刚平辉鹏浩凯博斌峰亮鑫宇昊俊志国建文华永健林海波飞成德"
                     "荣新振龙金宏家天晨阳帅立兴毅松");
    static const QStringList femaleGiven
        = characters("芳娜敏静丽艳娟秀霞桂英玉萍红燕琳慧颖佳倩婷雪怡欣萌璐瑶琪丹宁梅兰云凤玲"
                     "月秋春晓思雨涵梓悦洁");

    const QStringList& given = male ? maleGiven : femaleGiven;
    // Builds a given name of one or two characters. chance() counts in thousandths, so 4 % of the
    // two-character names double the first character. The others redraw the second until it
    // differs, which needs a list with at least two different characters.
    auto givenName = [&](int length) {
        QString first = random.pick(given);
        if (length == 1)
            return first;
        if (random.chance(40)) // 婷婷, 晶晶 ...
            return first + first;
        QString second = random.pick(given);
        while (second == first)
            second = random.pick(given);
        return first + second;
    };

    // Splits 0 to 99 into three bands: 0 to 3 is a compound surname with a two-character given
    // name, 4 to 33 a plain surname with one character, and 34 to 99 a plain surname with two.
    // That is 4, 30 and 66 %.
    const int shape = random.range(0, 99);
    if (shape < 4)
        return random.pick(compoundSurnames) + givenName(2);
    if (shape < 34)
        return random.pick(surnames) + givenName(1);
    return random.pick(surnames) + givenName(2);
}

QString DemoData::randomTitle(DepartmentKind kind)
{
    // Repeated entries are weights: with three of nine, 讲师 comes up three times as often as 教授.
    // The same holds for the lists below.
    static const QStringList college = { u("讲师"), u("讲师"), u("讲师"), u("副教授"), u("副教授"),
        u("教授"), u("助教"), u("实验师"), u("辅导员") };
    static const QStringList administration
        = { u("科员"), u("科员"), u("科员"), u("副科长"), u("科长"), u("主任科员") };
    static const QStringList library = { u("馆员"), u("馆员"), u("助理馆员"), u("副研究馆员") };
    static const QStringList technology
        = { u("工程师"), u("工程师"), u("助理工程师"), u("高级工程师") };
    static const QStringList logistics = { u("职员"), u("职员"), u("技师"), u("科员"), u("科长") };
    switch (kind) {
    case DepartmentKind::College:
        return random.pick(college);
    case DepartmentKind::Administration:
        return random.pick(administration);
    case DepartmentKind::Library:
        return random.pick(library);
    case DepartmentKind::Technology:
        return random.pick(technology);
    // Leaves the switch and picks after it, so the function still returns a title on every path.
    case DepartmentKind::Logistics:
        break;
    }
    return random.pick(logistics);
}

QDateTime DemoData::randomTimeBetween(const QDateTime& from, const QDateTime& to)
{
    // If `to` lies before `from` the span becomes 0 and the result is `from` itself, so callers
    // may pass an empty or reversed interval without checking it.
    const qint64 span = std::max<qint64>(0, from.secsTo(to));
    return from.addSecs(random.range(0, int(span)));
}

// The names that several different people share; generated names avoid them.
const char* const sharedNames[] = { "张敏", "王伟", "刘洋", "李娜" };

// Deals out one post for each unit of department size in shuffled order, then numbers the people
// in that order. Each department keeps its exact size while its members are spread over the whole
// range of numbers.
void DemoData::makeEmployees()
{
    QList<int> departmentOf;
    for (int d = 0; d < int(std::size(departments)); ++d)
        for (int i = 0; i < departments[d].size; ++i)
            departmentOf << d;
    // Without the shuffle each department would hold one unbroken block of employee numbers.
    random.shuffle(departmentOf);

    // Holds the names already given out and, from the start, the shared ones. A generated name can
    // therefore never match a shared name, and the namesakes are exactly those that shareNames()
    // makes.
    QSet<QString> usedNames;
    for (const char* shared : sharedNames)
        usedNames.insert(u(shared));

    // Counts how many people each department has received so far; the first two become its head
    // and deputy.
    QList<int> filled(int(std::size(departments)), 0);
    int number = 0;
    for (const int d : std::as_const(departmentOf)) {
        // Employee numbers grow with hiring; gaps are people who have left.
        number += random.chance(850) ? 1 : random.range(2, 4);
        Employee e;
        e.number = QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
        const bool male = random.chance(520);
        e.sex = male ? u("男") : u("女");
        do {
            e.name = randomName(male);
        } while (usedNames.contains(e.name));
        usedNames.insert(e.name);
        e.department = u(departments[d].name);
        const Department& dep = departments[d];
        if (filled[d] == 0)
            e.title = u(dep.head);
        else if (filled[d] == 1)
            e.title = u("副") + u(dep.head);
        else if (!random.chance(50)) // a few titles were never filled in
            e.title = randomTitle(dep.kind);
        ++filled[d];
        // Must come before the append: the current size is the index that this employee is about
        // to get.
        membersOf[e.department] << int(employees.size());
        employees << e;
    }

    // Registered for meetings but no longer in the employee register.
    orphans << QStringLiteral("%1").arg(number + 37, 6, 10, QLatin1Char('0'))
            << QStringLiteral("%1").arg(number + 58, 6, 10, QLatin1Char('0'));
}

// Renames eight employees in place and sets their sex to match; number, department and title stay.
// It has to run after makeEmployees() and before makeMeetings(), because equipAndRecord() copies a
// registrar's name, which would go stale if that person were renamed later.
void DemoData::shareNames()
{
    struct Pair
    {
        const char* name;
        const char* sex;
        const char* first;
        const char* second;
    };
    // Two namesakes in one department, and namesakes in two departments, some of them
    // registered for the same meeting.
    const Pair pairs[] = {
        { "张敏", "女", "理学院", "理学院" },
        { "王伟", "男", "文学院", "经济管理学院" },
        { "刘洋", "男", "理学院", "后勤保障处" },
        { "李娜", "女", "办公室", "图书馆" },
    };
    // Keeps one employee from being renamed twice. 理学院 is drawn from three times, and a repeat
    // there would overwrite an earlier namesake.
    QSet<int> taken;
    auto pickMember = [&](const char* department) {
        // value() returns a temporary list; binding it to a const reference keeps it alive until
        // the lambda ends.
        const QList<int>& members = membersOf.value(u(department));
        int index = random.pick(members);
        // Skip the heads (the first two of each department keep their own names).
        while (taken.contains(index) || members.indexOf(index) < 2)
            index = random.pick(members);
        taken.insert(index);
        return index;
    };
    for (const Pair& p : pairs) {
        for (const char* department : { p.first, p.second }) {
            Employee& e = employees[pickMember(department)];
            e.name = u(p.name);
            e.sex = u(p.sex);
        }
    }
}

// Registers the listed departments in full and then the first few people of others. Duplicates are
// not filtered, so a department must not appear in both arguments. The people marked away are
// chosen from those registered so far, so orphans appended by the caller afterwards are never
// away.
void DemoData::registerAttendees(
    Meeting& m, const QStringList& wholeDepartments, const QList<QPair<QString, int>>& someOf)
{
    for (const QString& department : wholeDepartments)
        for (const int i : membersOf.value(department))
            m.attendees << Attendee { employees[i].number };
    // A few people of other departments, the heads first (office leaders attend many meetings).
    for (const auto& [department, count] : someOf) {
        const QList<int> members = membersOf.value(department);
        // The second condition stops at the end of the list when a department has fewer people
        // than asked for, or is unknown and so has none.
        for (int k = 0; k < count && k < members.size(); ++k)
            m.attendees << Attendee { employees[members[k]].number };
    }

    static const QStringList reasons
        = { u("出差"), u("病假"), u("事假"), u("公差"), u("外出培训"), u("年休假") };
    const int away = random.range(3, 8);
    // `k` advances only when somebody new is marked, so exactly `away` different people are
    // absent. The list needs at least 8 attendees, the highest value of `away`, or the loop could
    // run forever.
    for (int k = 0; k < away;) {
        Attendee& a = m.attendees[random.range(0, int(m.attendees.size()) - 1)];
        if (a.away)
            continue;
        a.away = true;
        a.remark = random.pick(reasons);
        ++k;
    }
}

// Today's meeting is appended last, and swipeCampusReaders() finds it by that position. Employees
// must exist by now, since both registrars and attendees are taken from them.
void DemoData::makeMeetings()
{
    for (const MeetingPlan& p : meetingPlans)
        meetings << plannedMeeting(p);
    meetings << makeTodaysMeeting();
    for (Meeting& m : meetings)
        equipAndRecord(m);
    registerEveryMeeting();
}

Meeting DemoData::plannedMeeting(const MeetingPlan& p) const
{
    Meeting m;
    m.number = p.number;
    m.name = u(p.name);
    m.place = u(p.place);
    // Meetings are held on weekdays.
    m.date = now.date().addDays(p.dayOffset);
    // Steps in the direction of the offset, so a past meeting stays past and a future one stays
    // future. An offset of -15 that hits a Sunday ends on Friday at -17; +4 on a Saturday ends on
    // Monday at +6.
    while (m.date.dayOfWeek() > 5)
        m.date = m.date.addDays(p.dayOffset < 0 ? -1 : 1);
    m.startMinute = p.start;
    m.endMinute = p.end;
    m.leadMinutes = p.lead;
    m.group = p.group;
    m.attendPerMille = p.attendPerMille;
    if (p.remark)
        m.remark = u(p.remark);
    return m;
}

// Unlike the planned meetings this one is not moved off a weekend, because it has to be running at
// `now`.
Meeting DemoData::makeTodaysMeeting() const
{
    // Started a few minutes ago and lasts two hours, kept inside today.
    Meeting t;
    t.number = todaysMeeting;
    t.name = u("年度工作总结暨先进集体表彰大会");
    t.place = u("大礼堂");
    t.date = now.date();
    const int nowMinute = now.time().hour() * 60 + now.time().minute();
    // Rounds down to five minutes and goes back ten: at 10:07, minute 607, this gives 605 - 10 =
    // 595, which is 09:55. At 00:04 the result would be -10, so it is held at 0.
    t.startMinute = std::max(0, nowMinute - nowMinute % 5 - 10);
    // Held at 23:59 so that the end stays on the meeting's own date: a start at 23:40 would
    // otherwise end at minute 1540, past the last minute of the day.
    t.endMinute = std::min(23 * 60 + 59, t.startMinute + 120);
    t.leadMinutes = 30;
    t.group = 1;
    t.remark = u("请各单位按指定区域就座");
    return t;
}

// Fills in what depends on the readers and employees. It works on the meeting in place and must
// run for all meetings before any swipes are made, since devicesOutside() looks at the readers of
// every one.
void DemoData::equipAndRecord(Meeting& m)
{
    // The readers of its device group, or its own list when the group has none.
    for (const Reader& r : readers)
        if (r.group == m.group)
            m.devices << r.address;
    if (m.devices.isEmpty())
        for (const QString& d : u(unlistedGroupDevices).split(QLatin1Char(',')))
            m.devices << d.toInt();
    // Registered by someone of the office (not its heads) a few days ahead, never after `now`.
    const QList<int>& officeMembers = membersOf.value(u("办公室"));
    // Starting at 2 passes over the head and the deputy. The name is copied as text, not kept as a
    // reference to the employee.
    m.registrar = employees[officeMembers[random.range(2, int(officeMembers.size()) - 1)]].name;
    m.registeredAt = QDateTime(m.date.addDays(-random.range(2, 6)),
        QTime(random.range(8, 17), random.range(0, 59), random.range(0, 59)));
    // Affects the meeting still to come: one held four days from now and registered two days ahead
    // would be dated in the future. Such a time is replaced by one between an hour and three days
    // before `now`.
    if (m.registeredAt > now)
        m.registeredAt = now.addSecs(-random.range(3600, 3 * 86400));
}

// Indexes 0 to 6 follow the rows of meetingPlans and 7 is today's meeting. The lists are arranged
// so that namesakes meet: 王伟 of 文学院 and 王伟 of 经济管理学院 are both registered for today's, as are the
// two 张敏 of 理学院.
void DemoData::registerEveryMeeting()
{
    const auto d = [](const char* name) { return u(name); };
    registerAttendees(meetings[0],
        { d("办公室"), d("人事处"), d("财务处"), d("教务处"), d("学生处"), d("后勤保障处"),
            d("图书馆"), d("信息技术中心") },
        { { d("文学院"), 2 }, { d("理学院"), 2 } });
    registerAttendees(
        meetings[1], { d("教务处"), d("文学院"), d("理学院") }, { { d("办公室"), 2 } });
    registerAttendees(meetings[2], { d("后勤保障处"), d("图书馆"), d("信息技术中心"), d("学生处") },
        { { d("办公室"), 3 } });
    registerAttendees(meetings[3],
        { d("继续教育与国际交流合作学院"), d("外国语学院"), d("人事处"), d("办公室") }, {});
    registerAttendees(
        meetings[4], { d("财务处"), d("经济管理学院"), d("理学院") }, { { d("办公室"), 2 } });
    registerAttendees(meetings[5],
        { d("学生处"), d("文学院"), d("外国语学院"), d("继续教育与国际交流合作学院") }, {});
    registerAttendees(
        meetings[6], { d("办公室"), d("后勤保障处"), d("学生处") }, { { d("信息技术中心"), 2 } });
    // Today's attendees come to 88 + 104 + 86 + 4 = 282, plus the one orphan added below.
    registerAttendees(
        meetings[7], { d("文学院"), d("理学院"), d("经济管理学院") }, { { d("办公室"), 4 } });

    // People who have left the register but are still registered.
    meetings[7].attendees << Attendee { orphans[0] };
    meetings[3].attendees << Attendee { orphans[1] };
    meetings[5].attendees << Attendee { orphans[1] };
}

// Collects the readers of all other meetings, each once even though several meetings share a hall.
// For a meeting in group 1 that is 201, 202, 301 to 304, 401 and 402. The campus readers belong to
// no meeting and are not included.
QList<int> DemoData::devicesOutside(const Meeting& m) const
{
    QList<int> others;
    for (const Meeting& o : meetings)
        for (const int device : o.devices)
            if (!m.devices.contains(device) && !others.contains(device))
                others << device;
    return others;
}

// Decides for each attendee whether they came and when, then adds stray swipes by others. The
// swipes are appended out of time order, which build() puts right at the end.
void DemoData::swipePastMeeting(const Meeting& m)
{
    const QList<int> elsewhere = devicesOutside(m);
    const QDateTime opens = m.opens();
    const QDateTime start = m.start();
    const QDateTime end = m.end();
    QSet<QString> registered;
    for (const Attendee& a : m.attendees)
        registered.insert(a.number);
    QSet<QString> known;
    for (const Employee& e : std::as_const(employees))
        known.insert(e.number);

    for (const Attendee& a : m.attendees) {
        int comePerMille = m.attendPerMille;
        // Absence is tested first, so the meeting's own rate applies to employees who are not
        // away. Numbers missing from the employee list come half the time.
        if (a.away)
            comePerMille = 40; // back early from leave now and then
        else if (!known.contains(a.number))
            comePerMille = 500;
        if (!random.chance(comePerMille))
            continue;

        const int device = random.pick(m.devices);
        // Splits the arrivals in thousandths: below 50 too early, up to 759 before the start, up
        // to 959 in the first 20 minutes, and the last 4 % later than that.
        const int kind = random.range(0, 999);
        QDateTime arrival;
        if (kind < 50) {
            // Too early: before sign-in opens; most swipe again once it has opened.
            swipes << Swipe { a.number, opens.addSecs(-random.range(60, 40 * 60)), device };
            // The remaining 40 % are left with just the early swipe, so the data contains
            // registered people whose only swipe came before sign-in opened.
            if (!random.chance(600))
                continue;
            arrival = randomTimeBetween(opens, start);
        } else if (kind < 760) {
            // The crowd just before the start: the later, the more people.
            const int lead = int(opens.secsTo(start));
            // The smaller of two draws leans towards 0, that is, towards the start. With a lead of
            // 1800 seconds the average is about 600, ten minutes before the start, where a single
            // draw would average fifteen.
            arrival = start.addSecs(-std::min(random.range(0, lead), random.range(0, lead)));
        } else if (kind < 960) {
            arrival = randomTimeBetween(start, start.addSecs(20 * 60));
        } else {
            // Stays clear of the last ten minutes. In a meeting shorter than half an hour the
            // interval would be reversed and everyone here would arrive exactly 20 minutes after
            // the start.
            arrival = randomTimeBetween(start.addSecs(20 * 60), end.addSecs(-10 * 60));
        }
        // The stray swipe comes two to ten minutes before the real one and may lie before sign-in
        // opens. The real arrival is still recorded below.
        if (!elsewhere.isEmpty() && random.chance(20)) // went to the wrong hall first
            swipes << Swipe { a.number, arrival.addSecs(-random.range(120, 600)),
                random.pick(elsewhere) };
        swipes << Swipe { a.number, arrival, device };
        if (random.chance(110)) // swiped again: no beep heard, or came back in
            swipes << Swipe { a.number, arrival.addSecs(random.range(3, 120)),
                random.chance(700) ? device : random.pick(m.devices) };
    }

    // People not registered for the meeting who swipe at its readers anyway.
    const int strangers = random.range(3, 8);
    for (int k = 0; k < strangers; ++k) {
        const Employee& e = random.pick(employees);
        // Registered people are passed over without a new draw, so there may be fewer stray swipes
        // than `strangers`.
        if (registered.contains(e.number))
            continue;
        swipes << Swipe { e.number, randomTimeBetween(opens, end), random.pick(m.devices) };
    }
}

// Differs from swipePastMeeting() in that no swipe may lie after `now`, so arrivals are spread
// evenly over the time sign-in has been open. People marked away and numbers without an employee
// get no swipe.
void DemoData::swipeTodaysMeeting(const Meeting& m)
{
    // Early arrivals up to `now`; the simulator brings the rest. Nobody gets more than two
    // swipes today, so the simulator can keep to that limit.
    const QList<int> elsewhere = devicesOutside(m);
    // A meeting that starts near midnight would open on the previous day; holding the opening at
    // 00:00 keeps all its swipes on today's date.
    const QDateTime opens = std::max(m.opens(), QDateTime(m.date, QTime(0, 0)));
    QSet<QString> known;
    for (const Employee& e : std::as_const(employees))
        known.insert(e.number);
    QSet<QString> registered;
    for (const Attendee& a : m.attendees)
        registered.insert(a.number);

    // About 45 % have come after sign-in has been open for 40 minutes, fewer if it opened later
    // (a meeting just after midnight).
    const int share = int(std::min<qint64>(450, 450 * opens.secsTo(now) / (40 * 60)));
    for (const Attendee& a : m.attendees) {
        if (a.away || !known.contains(a.number) || !random.chance(share))
            continue;
        const QDateTime arrival = randomTimeBetween(opens, now);
        const int device = random.pick(m.devices);
        // The wrong hall and the repeated swipe exclude each other, so each pass adds at most two
        // swipes including the arrival.
        if (!elsewhere.isEmpty() && random.chance(15)) {
            // Moving back from an arrival just after opening could go before `opens`, even into
            // yesterday, so the time is held there.
            swipes << Swipe { a.number, std::max(opens, arrival.addSecs(-random.range(60, 300))),
                random.pick(elsewhere) };
        } else if (random.chance(80)) {
            const QDateTime again = arrival.addSecs(random.range(3, 60));
            // A repeat that would lie in the future is dropped and the arrival alone remains.
            if (again <= now)
                swipes << Swipe { a.number, again, device };
        }
        swipes << Swipe { a.number, arrival, device };
    }

    for (int k = 0; k < 2; ++k) {
        const Employee& e = random.pick(employees);
        if (!registered.contains(e.number))
            swipes << Swipe { e.number, randomTimeBetween(opens, now), random.pick(m.devices) };
    }
}

void DemoData::swipeCampusReaders()
{
    // Everyday swipes at the library, the canteen and the office building over the last month.
    // Today, only people who are not expected at today's meeting appear here.
    QSet<QString> expectedToday;
    // Relies on makeMeetings() having appended today's meeting last.
    for (const Attendee& a : meetings.last().attendees)
        expectedToday.insert(a.number);
    const QDate today = now.date();
    // Covers 31 days, from 30 days ago up to and including today.
    for (QDate day = today.addDays(-30); day <= today; day = day.addDays(1)) {
        const int count = day.dayOfWeek() > 5 ? random.range(5, 12) : random.range(30, 50);
        for (int k = 0; k < count; ++k) {
            const Employee& e = random.pick(employees);
            const QDateTime t(
                day, QTime(random.range(7, 20), random.range(0, 59), random.range(0, 59)));
            const int device = campusReaders[random.range(0, int(std::size(campusReaders)) - 1)];
            // Swipes that are still in the future or belong to an expected attendee are discarded,
            // not redrawn, so today usually has fewer than an earlier day of the same kind.
            if (day == today && (t > now || expectedToday.contains(e.number)))
                continue;
            swipes << Swipe { e.number, t, device };
        }
    }
}

// Each step needs the results of the one before: people, then shared names, then meetings with
// readers and attendees, then swipes. It appends to the member lists, so it is meant to run once
// on a fresh DemoData.
void DemoData::build()
{
    makeEmployees();
    shareNames();
    makeMeetings();
    for (const Meeting& m : std::as_const(meetings)) {
        // Tested before the end time because today's meeting is normally still running. A planned
        // meeting that has not ended matches neither branch and gets no swipes.
        if (m.number == todaysMeeting)
            swipeTodaysMeeting(m);
        else if (m.end() < now)
            swipePastMeeting(m);
    }
    swipeCampusReaders();
    // The readers upload in time order, so swipe IDs grow with time.
    std::stable_sort(swipes.begin(), swipes.end(),
        [](const Swipe& a, const Swipe& b) { return a.time < b.time; });
}

// Always returns false, so a caller can store the message and leave in one statement. `error` may
// be null, in which case the message is dropped.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Stops at the first statement that fails. What ran before it is undone by the caller's
// transaction, not here.
bool execAll(QSqlDatabase& db, const QStringList& statements, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true); // SQL Server-protocol servers open no cursor on DDL
    for (const QString& sql : statements) {
        if (!q.exec(sql))
            return fail(error, u("建立演示数据库的表时出错：%1").arg(q.lastError().text()));
    }
    return true;
}

// Inserts the demo rows, one table after the other. SQLite takes date-times as its own text; a
// server gets date-time values, which no language or date-format setting of the server can
// misread.
class DemoRowWriter
{
public:
    // Keeps the `error` pointer for later calls, so it must outlive the writer; null is accepted
    // because fail() checks it.
    DemoRowWriter(QSqlDatabase& db, AttendanceSchema::Dialect dialect, QString* error)
        : m_q(db)
        , m_asText(dialect == AttendanceSchema::Dialect::SQLite)
        , m_error(error)
    {
        m_q.setForwardOnly(true);
    }

    bool writeEmployees(const QList<Employee>& employees)
    {
        // Prepared once and executed for each row. All the write methods share m_q, and each
        // prepare replaces the statement before it, so one table must be finished before the next
        // is begun.
        m_q.prepare(QStringLiteral(
            "insert into T_GLZX_YGWH (GH, XM, BMMC, XB, ZW) values (?, ?, ?, ?, ?)"));
        for (const Employee& e : employees) {
            if (!run({ e.number, e.name, e.department, e.sex, textOrNull(e.title) }))
                return false;
        }
        return true;
    }

    // Writes the fixed `readers` table rather than anything from DemoData. Group 6 and the campus
    // readers get no rows here, although swipes may refer to them.
    bool writeReaders()
    {
        m_q.prepare(QStringLiteral("insert into T_KQ_HYSSB (HYSBH, SBDZ, SBMC) values (?, ?, ?)"));
        for (const Reader& r : readers) {
            if (!run({ r.group, r.address, u(r.name) }))
                return false;
        }
        return true;
    }

    bool writeMeetings(const QList<Meeting>& meetings)
    {
        m_q.prepare(QStringLiteral("insert into T_KQ_HYDJ (HYBH, HYMC, RQ, KSSJ, JSSJ, FSJ, HYDD, "
                                   "SBDZ, HYSBH, DJR, DJSJ, BZ) "
                                   "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const Meeting& m : meetings) {
            // The list is stored as text, such as "101,102,103", whether it came from the reader
            // group or from the meeting's own list.
            QStringList devices;
            for (const int d : m.devices)
                devices << QString::number(d);
            const QVariant date = m_asText ? QVariant(midnightText(m.date))
                                           : QVariant(QDateTime(m.date, QTime(0, 0)));
            if (!run({ m.number, m.name, date, clockText(m.startMinute), clockText(m.endMinute),
                    clockText(m.leadMinutes), m.place, devices.join(QLatin1Char(',')), m.group,
                    m.registrar, when(m.registeredAt), textOrNull(m.remark) }))
                return false;
        }
        return true;
    }

    bool writeAttendees(const QList<Meeting>& meetings)
    {
        m_q.prepare(
            QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC, BZ) values (?, ?, ?, ?)"));
        for (const Meeting& m : meetings) {
            for (const Attendee& a : m.attendees) {
                if (!run({ m.number, a.number, a.away ? 1 : 0, textOrNull(a.remark) }))
                    return false;
            }
        }
        return true;
    }

    bool writeSwipes(const QList<Swipe>& swipes)
    {
        // The last three columns are the same for every row and stand in the statement itself, so
        // just three values are bound. No ID is supplied; rows go in by the order of `swipes`,
        // which build() has sorted by time.
        m_q.prepare(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ, SXBZT, SFHMD, SJLX) "
                                   "values (?, ?, ?, 0, 0, 0)"));
        for (const Swipe& s : swipes) {
            if (!run({ s.number, when(s.time), s.device }))
                return false;
        }
        return true;
    }

private:
    QVariant when(const QDateTime& t) const
    {
        return m_asText ? QVariant(DateTimeText::stored(t)) : QVariant(t);
    }

    static QVariant textOrNull(const QString& s)
    {
        // An empty string becomes a null that still has a string type, so the driver knows what
        // kind of parameter it is binding. This is how missing titles and remarks reach the
        // tables.
        return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s);
    }

    bool run(const QVariantList& values)
    {
        // Values are bound by position, so each caller must list them in the order of the columns
        // in its statement. The positions start again after an execution, which lets one prepared
        // statement serve every row.
        for (const QVariant& v : values)
            m_q.addBindValue(v);
        if (m_q.exec())
            return true;
        fail(m_error, u("写入演示数据时出错：%1").arg(m_q.lastError().text()));
        return false;
    }

    QSqlQuery m_q;
    bool m_asText;
    QString* m_error;
};

bool writeData(
    QSqlDatabase& db, const DemoData& data, AttendanceSchema::Dialect dialect, QString* error)
{
    DemoRowWriter writer(db, dialect, error);
    // The && chain stops at the first table that fails, and its message is already in `error` by
    // then.
    return writer.writeEmployees(data.employees) && writer.writeReaders()
        && writer.writeMeetings(data.meetings) && writer.writeAttendees(data.meetings)
        && writer.writeSwipes(data.swipes);
}

// Creates the tables and writes the rows in one transaction: a failure leaves no half database.
bool writeAll(
    QSqlDatabase& db, const DemoData& data, AttendanceSchema::Dialect dialect, QString* error)
{
    if (!db.transaction())
        return fail(error, u("无法开始写入演示数据库：%1").arg(db.lastError().text()));
    // The demo models the card system too: manual sign-ins reach the swipes.
    if (!execAll(db,
            AttendanceSchema::createStatements(dialect)
                + AttendanceSchema::cardSystemStatements(dialect),
            error)
        || !writeData(db, data, dialect, error)) {
        // Takes back the tables as well as the rows, since both were created inside the
        // transaction. The message was set by the helper that failed.
        db.rollback();
        return false;
    }
    if (!db.commit())
        return fail(error, u("无法保存演示数据库：%1").arg(db.lastError().text()));
    return true;
}

// Writes the demo data into a new SQLite file at `path`.
bool writeDatabase(const QString& path, const DemoData& data, QString* error)
{
    // Qt keeps connections in a global registry by name, and adding a name again replaces the
    // existing connection. The counter gives each call a name of its own.
    static QAtomicInt connections;
    const QString name
        = QStringLiteral("station_demo_create_%1").arg(connections.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        // Lives in its own block because removeDatabase() may be called only when no QSqlDatabase
        // or query still uses the connection; otherwise Qt warns and leaves them unusable.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            fail(error,
                u("无法创建演示数据库 %1：%2")
                    .arg(QDir::toNativeSeparators(path), db.lastError().text()));
        } else {
            ok = writeAll(db, data, AttendanceSchema::Dialect::SQLite, error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Writes an ado.udl with that init string: UTF-16LE with a byte order mark, as Windows writes
// data link files.
bool writeDataLink(const QString& path, const QString& initString, QString* error)
{
    const QByteArray bytes = DataLink::encodeUdl(initString);
    QFile file(path);
    // A short write counts as a failure just like a file that cannot be opened. An existing link
    // file is overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size()) {
        return fail(
            error, u("无法写入 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return true;
}

// The station's tables that the database already has (names as the server spells them).
QStringList existingTables(QSqlDatabase& db, bool* ok)
{
    // Both sides of the comparison are put in upper case, so a table is found whatever spelling it
    // was created with and even if the database compares names case-sensitively.
    const QStringList names = AttendanceSchema::tableNames();
    QStringList marks;
    QVariantList values;
    // Adds one placeholder for each name, so the names are bound as values and not pasted into the
    // statement.
    for (const QString& name : names) {
        marks << QStringLiteral("?");
        values << name.toUpper();
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select TABLE_NAME from INFORMATION_SCHEMA.TABLES "
                             "where upper(TABLE_NAME) in (%1) order by TABLE_NAME")
                  .arg(marks.join(QStringLiteral(", "))));
    for (const QVariant& v : std::as_const(values))
        q.addBindValue(v);
    QStringList found;
    *ok = q.exec();
    // A failed query also returns an empty list, so the caller must look at `ok` before taking an
    // empty result to mean that no tables exist.
    while (*ok && q.next())
        found << q.value(0).toString();
    return found;
}

} // namespace

QString DemoDatabase::databaseFileName()
{
    return QStringLiteral("attendance.db");
}

QString DemoDatabase::dataLinkFileName()
{
    return QStringLiteral("ado.udl");
}

QStringList DemoDatabase::existingFiles(const QString& dir, bool database)
{
    QStringList names { dataLinkFileName() };
    if (database)
        names << databaseFileName();
    QStringList existing;
    for (const QString& name : std::as_const(names)) {
        if (QFileInfo::exists(QDir(dir).absoluteFilePath(name)))
            existing << name;
    }
    return existing;
}

int DemoDatabase::todaysMeetingNumber()
{
    return todaysMeeting;
}

bool DemoDatabase::create(const QString& dir, const QDateTime& now, QString* error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(error, u("缺少 Qt 的 SQLite 数据库驱动（QSQLITE），无法创建演示数据库。"));
    if (!now.isValid())
        return fail(error, u("创建演示数据库需要一个有效的当前时间。"));
    QDir target(dir);
    if (!target.mkpath(QStringLiteral(".")))
        return fail(error, u("无法创建目录 %1。").arg(QDir::toNativeSeparators(dir)));

    DemoData data(now);
    data.build();

    // Build the new file beside the old one, then swap it in, so a failure leaves the old one.
    const QString finalPath = target.absoluteFilePath(databaseFileName());
    const QString partPath = finalPath + QStringLiteral(".part");
    // A part file left by an interrupted run would be opened as an existing database, and creating
    // the tables in it would fail.
    QFile::remove(partPath);
    if (!writeDatabase(partPath, data, error)) {
        QFile::remove(partPath);
        return false;
    }
    // The empty suffix is the database itself. The other three are files that SQLite keeps beside
    // it; an old journal or write-ahead log left next to the new database could be taken as
    // belonging to it.
    for (const QString& suffix :
        { QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        const QString old = finalPath + suffix;
        if (QFileInfo::exists(old) && !QFile::remove(old)) {
            QFile::remove(partPath);
            return fail(error,
                u("无法替换旧的演示数据库 %1，它可能正被签到屏打开；请先关闭签到屏再试。")
                    .arg(QDir::toNativeSeparators(old)));
        }
    }
    // QFile::rename() does not overwrite, so it succeeds only because the old file has been
    // removed above.
    if (!QFile::rename(partPath, finalPath)) {
        QFile::remove(partPath);
        return fail(error, u("无法把新数据库保存为 %1。").arg(QDir::toNativeSeparators(finalPath)));
    }
    // The data source is the bare file name without a directory, so the link does not record where
    // the folder was when it was written.
    return writeDataLink(target.absoluteFilePath(dataLinkFileName()),
        QStringLiteral("Provider=SQLite;Data Source=%1").arg(DemoDatabase::databaseFileName()),
        error);
}

// Accepts either a data link or a plain ODBC connection string; a Provider key is what marks a
// link. `target` is assigned only on success, so a failed call leaves the caller's value alone.
bool DemoDatabase::resolveServer(const QString& connection, ServerTarget* target, QString* error)
{
    QList<QPair<QString, QString>> pairs;
    QString parseError;
    // The result is not checked yet, because an ODBC string need not parse as a link. A parse
    // error matters only once a Provider key has been seen.
    const bool parsed = DataLink::parseInitString(connection, &pairs, &parseError);
    bool isLink = false;
    bool sqlite = false;
    ServerTarget result;
    for (const auto& pair : std::as_const(pairs)) {
        // Outer blanks are removed, inner runs become one blank, and case is ignored below, so "
        // provider " still counts as Provider.
        const QString key = pair.first.simplified();
        if (key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0) {
            isLink = true;
            sqlite
                = pair.second.trimmed().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
        }
        // Kept only to scrub it out of error texts.
        if (key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            result.password = pair.second;
    }
    if (isLink) {
        // The password has been collected by now, so it can be removed from a parse error that
        // quotes part of the input.
        if (!parsed) {
            return fail(error,
                DataLink::scrub(u("--server 的数据链接有误：%1").arg(parseError), result.password));
        }
        if (sqlite) {
            return fail(error,
                u("--server 只能指向 SQL Server；要生成 SQLite 演示数据库，请用“signin-demo "
                  "create 目录”"));
        }
        DataLinkTarget mapped;
        if (!DataLink::mapToTarget(pairs, u("--server 参数"), &mapped, error))
            return false;
        result.odbc = mapped.connectionString;
        // Replaces the password picked up in the loop with the one the mapping reports, so later
        // scrubbing matches what is used to connect.
        result.password = mapped.password;
        result.freeTdsConf = mapped.freeTdsConf;
        result.openFailureHint = mapped.openFailureHint();
        result.initString = connection.trimmed();
    } else {
        // An ODBC connection string, passed on as it is.
        result.odbc = connection.trimmed();
        QString quoted = result.odbc;
        // Inside a quoted value of an init string a quote is written twice: Server="a b" becomes
        // Server=""a b"" within Extended Properties. Without this the value would end at the first
        // inner quote.
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        result.initString
            = QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"%1\"").arg(quoted);
    }
    // Catches blank input, which has no Provider key and therefore takes the ODBC branch.
    if (result.odbc.isEmpty())
        return fail(error, u("--server 后面应是 ODBC 连接字符串或数据链接"));
    *target = result;
    return true;
}

// Fills an existing, empty server database and, if `dir` is given, writes an ado.udl that points
// to it. Checks that need no server come first, so bad arguments fail before a connection is
// opened.
bool DemoDatabase::createOnServer(
    const QString& connection, const QDateTime& now, const QString& dir, QString* error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
        return fail(error, u("缺少 Qt 的 ODBC 数据库驱动（QODBC），无法连接 SQL Server"));
    if (!now.isValid())
        return fail(error, u("创建演示数据库需要一个有效的当前时间。"));
    ServerTarget target;
    if (!resolveServer(connection, &target, error))
        return false;
    // Has to come before the connection is opened, which is when the driver would need these
    // settings.
    if (!FreeTdsConfig::use(target.freeTdsConf, error))
        return false;
    QDir folder(dir);
    // An empty `dir` means that no link file is wanted, so no folder is created and the function
    // ends after the data is written.
    if (!dir.isEmpty() && !folder.mkpath(QStringLiteral(".")))
        return fail(error, u("无法创建目录 %1。").arg(QDir::toNativeSeparators(dir)));

    DemoData data(now);
    data.build();

    static QAtomicInt connections;
    const QString name
        = QStringLiteral("station_demo_server_%1").arg(connections.fetchAndAddRelaxed(1));
    bool ok = false;
    // Messages are gathered here instead of going straight to `error`, so they all pass through
    // one scrub before the caller sees them. Driver messages may repeat parts of the connection
    // string.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(Connection::odbcConnectionString(target.odbc));
        if (!db.open()) {
            failure = u("无法连接 SQL Server：%1").arg(db.lastError().text())
                + (target.openFailureHint.isEmpty() ? QString() : u("。") + target.openFailureHint);
        } else {
            bool checked = false;
            // Three outcomes are kept apart: the tables could not be listed, some already exist,
            // or none do. Only the last leads to writing.
            const QStringList existing = existingTables(db, &checked);
            if (!checked) {
                failure = u("无法查看数据库中已有的表");
            } else if (!existing.isEmpty()) {
                // Nothing is changed or dropped in a database that is in use.
                failure = u(
                    "数据库中已有签到系统的表（%1），演示数据不会写入，已有的表也不会被改动或删除。"
                    "请在连接中指定一个空的数据库（Initial Catalog 或 Database）")
                              .arg(existing.join(QStringLiteral("、")));
            } else {
                ok = writeAll(db, data, AttendanceSchema::Dialect::SqlServer, &failure);
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // Also covers failures inside writeAll(), which were reported into `failure` and rolled back
    // there.
    if (!ok)
        return fail(error, DataLink::scrub(failure, target.password));
    if (dir.isEmpty())
        return true;
    // The rows are committed by now, so a failure here returns false although the server already
    // holds the data. Running the command again would then stop at the check for existing tables.
    return writeDataLink(folder.absoluteFilePath(dataLinkFileName()), target.initString, error);
}
