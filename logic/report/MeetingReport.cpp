// The meeting's report: its figures, department rows and lists, and their page split.
#include "logic/report/MeetingReport.h"

#include "logic/people/PersonName.h"
#include "logic/session/SignInDesk.h"
#include "logic/session/SignInStatus.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/DepartmentTally.h"
#include "logic/tally/Lateness.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

using Cell = MeetingReport::Part::Cell;

const QString TimeColumn = QStringLiteral("签到时间");
const QString LateColumn = QStringLiteral("迟到（分钟）");

// A department as DepartmentTally names it: trailing blanks dropped.
QString departmentKey(const QString& text)
{
    int end = int(text.size());
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// The person fields of one row of a set.
struct Person
{
    QString gh;
    QString name;
    QString department;
};

QList<Person> peopleOf(const RowTable& set)
{
    QList<Person> people;
    if (!set.isOpen())
        return people;
    const int gh = set.fieldIndex(QStringLiteral("GH"));
    const int name = set.fieldIndex(QStringLiteral("Name"));
    const int department = set.fieldIndex(QStringLiteral("BMMC"));
    if (gh < 0)
        return people;
    people.reserve(set.recordCount());
    for (int r = 0; r < set.recordCount(); ++r) {
        people.append({ set.text(r, gh).trimmed(), name >= 0 ? set.text(r, name) : QString(),
            department >= 0 ? departmentKey(set.text(r, department)) : QString() });
    }
    return people;
}

// The person columns of a list row: 部门, 工号, 姓名 as they are shown.
QStringList personCells(const Person& p, const QString& department)
{
    return { DepartmentTally::shownName(department), p.gh, PersonName::shown(p.name, p.gh) };
}

QStringList personColumns()
{
    return { QStringLiteral("部门"), QStringLiteral("工号"), QStringLiteral("姓名") };
}

} // namespace

MeetingReport::MeetingReport(const ReportInput& input)
    : m_name(input.meetingName)
    , m_dateText(input.meetingStart.date().toString(QStringLiteral("yyyy-MM-dd")))
    , m_dataTime(input.dataTime)
    , m_meetingStart(input.meetingStart)
    , m_meetingNo(input.meetingNo)
    , m_pace(input.tally.pace)
{
    const BoardTally& tally = input.tally;
    QString window = SignInStatus::windowText(input.windowStart, input.windowEnd);
    window = window.mid(window.indexOf(QChar(u'：')) + 1);
    m_meetingLines = { { QStringLiteral("会议名称"), input.meetingName },
        { QStringLiteral("会议地点"), input.place.trimmed() },
        { QStringLiteral("会议日期"), m_dateText },
        { QStringLiteral("开始时间"), input.meetingStart.toString(QStringLiteral("HH:mm")) },
        { QStringLiteral("签到时间"), window } };
    m_figures = { { QStringLiteral("应到"), QString::number(tally.counts.expected) },
        { QStringLiteral("实到"), QString::number(tally.counts.arrived) },
        { QStringLiteral("未到"), QString::number(tally.counts.absent) },
        { QStringLiteral("公出请假"), QString::number(tally.leaveLines.size()) },
        { QStringLiteral("到会率"),
            DepartmentTally::shareText(tally.counts.arrived, tally.counts.expected) },
        { QStringLiteral("迟到"), QString::number(tally.late) } };

    // Everyone's department is the one of their first expected row, as the board's figures
    // count them.
    const QList<Person> expected = peopleOf(input.expected);
    QHash<QString, QString> departmentOf;
    for (const Person& p : expected)
        departmentOf.insert(p.gh, departmentOf.value(p.gh, p.department));
    const auto department
        = [&departmentOf](const Person& p) { return departmentOf.value(p.gh, p.department); };

    const QList<Person> arrived = peopleOf(input.arrived);
    const QList<StoredTime> times = ArrivalTimes::all(input.arrived);
    QSet<QString> arrivedNumbers;
    QHash<QString, StoredTime> arrivedAt;
    for (int i = 0; i < arrived.size(); ++i) {
        arrivedNumbers.insert(arrived.at(i).gh);
        arrivedAt.insert(arrived.at(i).gh, times.value(i));
    }
    const StoredTime start(input.meetingStart);

    QHash<QString, int> absentBy, awayBy, lateBy;
    Part absentPart { QStringLiteral("未到"), QStringLiteral("未到人员（按部门）"),
        personColumns() << QStringLiteral("备注"), {}, {} };
    for (const Person& p : peopleOf(input.absent)) {
        const QString d = department(p);
        ++absentBy[d];
        const auto mark = input.manualSignIns.constFind(p.gh);
        absentPart.rows << (personCells(p, d)
            << (mark != input.manualSignIns.cend() ? SignInDesk::note(mark.value()) : QString()));
    }

    Part awayPart { QStringLiteral("公出请假"), QStringLiteral("公出请假人员"), personColumns(), {},
        {} };
    for (const Person& p : peopleOf(input.leave)) {
        if (arrivedNumbers.contains(p.gh))
            continue;
        const QString d = department(p);
        ++awayBy[d];
        awayPart.rows << personCells(p, d);
    }

    Part latePart { QStringLiteral("迟到"), QStringLiteral("迟到人员（按首次刷卡时间）"),
        personColumns() << QStringLiteral("首次刷卡") << LateColumn, {}, {} };
    Part arrivedPart { QStringLiteral("实到"), QStringLiteral("实到人员及签到时间"),
        personColumns() << TimeColumn << LateColumn, {}, {} };
    QList<std::pair<StoredTime, QStringList>> late;
    for (int i = 0; i < arrived.size(); ++i) {
        const Person& p = arrived.at(i);
        const QString d = department(p);
        const StoredTime at = times.value(i);
        const int minutes = Lateness::minutesLate(start, at);
        const QStringList cells = personCells(p, d)
            << ArrivalTimes::timeText(at) << (minutes > 0 ? QString::number(minutes) : QString());
        arrivedPart.rows << cells;
        if (minutes > 0) {
            ++lateBy[d];
            late.append({ at, cells });
        }
    }
    std::stable_sort(late.begin(), late.end(),
        [](const auto& a, const auto& b) { return a.first.msecs() < b.first.msecs(); });
    for (const auto& [at, cells] : late)
        latePart.rows << cells;

    Part manualPart { QStringLiteral("手动签到"), QStringLiteral("手动签到记录"),
        personColumns() << QStringLiteral("手动签到时间") << QStringLiteral("状态"), {}, {} };
    QHash<QString, Person> expectedByNumber;
    for (const Person& p : expected) {
        if (!expectedByNumber.contains(p.gh))
            expectedByNumber.insert(p.gh, p);
    }
    QList<std::pair<QDateTime, QStringList>> manual;
    for (auto it = input.manualSignIns.cbegin(); it != input.manualSignIns.cend(); ++it) {
        const Person p = expectedByNumber.value(it.key(), Person { it.key(), {}, {} });
        manual.append({ it.value(),
            personCells(p, p.department)
                << (it.value().isValid() ? it.value().toString(QStringLiteral("HH:mm:ss"))
                                         : QStringLiteral("尚未读回"))
                << (arrivedNumbers.contains(p.gh) ? QStringLiteral("已计入实到")
                                                  : QStringLiteral("尚未计入实到")) });
    }
    std::stable_sort(manual.begin(), manual.end(), [](const auto& a, const auto& b) {
        // Those not read back yet last.
        if (a.first.isValid() != b.first.isValid())
            return a.first.isValid();
        return a.first < b.first;
    });
    for (const auto& [at, cells] : manual)
        manualPart.rows << cells;

    Part departments { QStringLiteral("各部门"), QStringLiteral("各部门签到情况（到会率从低到高）"),
        { QStringLiteral("部门"), QStringLiteral("应到"), QStringLiteral("实到"),
            QStringLiteral("未到"), QStringLiteral("公出请假"), QStringLiteral("迟到"),
            QStringLiteral("到会率") },
        {}, {} };
    for (const DepartmentTally::Department& d : tally.departments) {
        departments.rows << QStringList { DepartmentTally::shownName(d.name),
            QString::number(d.expected), QString::number(d.arrived),
            QString::number(absentBy.value(d.name)), QString::number(awayBy.value(d.name)),
            QString::number(lateBy.value(d.name)),
            DepartmentTally::shareText(d.arrived, d.expected) };
    }
    departments.cells = { Cell::Text, Cell::WholeNumber, Cell::WholeNumber, Cell::WholeNumber,
        Cell::WholeNumber, Cell::WholeNumber, Cell::Text };

    const QList<Cell> personTexts { Cell::Text, Cell::Text, Cell::Text };
    absentPart.cells = personTexts;
    awayPart.cells = personTexts;
    latePart.cells = QList<Cell>(personTexts) << Cell::Time << Cell::WholeNumber;
    arrivedPart.cells = latePart.cells;
    manualPart.cells = personTexts;
    m_parts = { departments, absentPart, awayPart, latePart, manualPart, arrivedPart };
}

QString MeetingReport::headerText() const
{
    return m_name + QStringLiteral("  ") + m_dateText;
}

QString MeetingReport::pageText(int page, int pageCount)
{
    return QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pageCount);
}

QString MeetingReport::dataTimeText() const
{
    return QStringLiteral("数据时间：")
        + (m_dataTime.isValid() ? m_dataTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                : QStringLiteral("—"));
}

QList<MeetingReport::Page> MeetingReport::pages(const Room& room) const
{
    // A slice needs its heading, its column titles and one line of rows (or the line that
    // says the part is empty).
    constexpr int SliceHead = 2;
    const int pageLines = std::max(SliceHead + 1, room.pageLines);
    QList<Page> pages { Page { true, {} } };
    int lines = room.firstPageLines;
    const auto newPage = [&] {
        pages.append(Page {});
        lines = pageLines;
    };
    const auto place = [&](int index) {
        const int rows = int(m_parts.at(index).rows.size());
        int row = 0;
        bool continued = false;
        do {
            if (lines < SliceHead + 1)
                newPage();
            const int take = std::min(rows - row, lines - SliceHead);
            pages.last().slices.append({ index, row, take, continued });
            lines -= SliceHead + std::max(1, take);
            row += take;
            continued = true;
        } while (row < rows);
        // A blank line before the next part.
        --lines;
    };
    place(Departments);
    newPage();
    for (int index = Absent; index < PartCount; ++index)
        place(index);
    return pages;
}

QString MeetingReport::fileStem() const
{
    return fileStem(m_meetingNo, m_meetingStart);
}

QString MeetingReport::fileStem(int meetingNo, const QDateTime& start)
{
    return title()
        + QStringLiteral("-%1-%2").arg(meetingNo).arg(
            start.toString(QStringLiteral("yyyy-MM-dd-HHmm")));
}
