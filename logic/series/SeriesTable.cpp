// The series' table: one row per person registered for any of its meetings, a cell per meeting,
// and each person's and each department's counts.
#include "logic/series/SeriesTable.h"

#include "logic/export/WorkbookExport.h"
#include "logic/people/PersonName.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/DepartmentTally.h"

SeriesTable::Counts& SeriesTable::Counts::operator+=(const Counts& other)
{
    attended += other.attended;
    late += other.late;
    absent += other.absent;
    away += other.away;
    return *this;
}

bool SeriesTable::Counts::operator==(const Counts& other) const
{
    return attended == other.attended && late == other.late && absent == other.absent
        && away == other.away;
}

SeriesTable::SeriesTable(int meetings)
    : m_meetings(meetings)
{
}

QString SeriesTable::cellText(const SeriesAttendance::Entry& entry)
{
    switch (entry.presence) {
    case SeriesAttendance::Presence::Arrived:
        return ArrivalTimes::timeText(entry.arrivedAt);
    case SeriesAttendance::Presence::Away:
        return awayText();
    case SeriesAttendance::Presence::Absent:
        break;
    }
    if (!entry.signedInByHand)
        return absentText();
    const QString at = entry.manualAt.isValid()
        ? QLatin1Char(' ') + entry.manualAt.toString(QStringLiteral("HH:mm"))
        : QString();
    return absentText() + QStringLiteral("（已手动签到") + at + QStringLiteral("）");
}

void SeriesTable::add(int meeting, const SeriesAttendance& attendance)
{
    const RowTable& expected = attendance.expected;
    const int gh = expected.fieldIndex(QStringLiteral("GH"));
    const int name = expected.fieldIndex(QStringLiteral("Name"));
    const int department = expected.fieldIndex(QStringLiteral("BMMC"));
    if (gh < 0 || name < 0 || department < 0 || meeting < 0 || meeting >= m_meetings)
        return;
    for (int r = 0; r < expected.recordCount(); ++r) {
        const QString number = expected.text(r, gh);
        const QString key = RowTable::withoutTrailingBlanks(number);
        const auto entry = attendance.entries.constFind(key);
        if (entry == attendance.entries.cend())
            continue;
        int index = m_index.value(key, -1);
        if (index < 0) {
            index = int(m_people.size());
            m_index.insert(key, index);
            Person p;
            p.gh = number;
            p.name = PersonName::shown(expected.text(r, name), number);
            p.department = expected.text(r, department);
            p.marks.fill(Cell::NotRegistered, m_meetings);
            p.cells.fill(notRegisteredText(), m_meetings);
            m_people << p;
        }
        Person& p = m_people[index];
        if (p.marks.at(meeting) != Cell::NotRegistered)
            continue; // one person twice in the meeting's set counts once
        switch (entry->presence) {
        case SeriesAttendance::Presence::Arrived:
            p.marks[meeting] = Cell::Arrived;
            ++p.counts.attended;
            if (entry->late)
                ++p.counts.late;
            break;
        case SeriesAttendance::Presence::Absent:
            p.marks[meeting] = Cell::Absent;
            ++p.counts.absent;
            break;
        case SeriesAttendance::Presence::Away:
            p.marks[meeting] = Cell::Away;
            ++p.counts.away;
            break;
        }
        p.cells[meeting] = cellText(*entry);
    }
}

QList<SeriesTable::Person> SeriesTable::people() const
{
    // The export's own order: a table sorted by department and number, walked as it walks it.
    RowTable order(QStringLiteral("出勤统计"));
    order.createInMemory({ { QStringLiteral("BMMC"), 200 }, { QStringLiteral("GH"), 20 },
        { QStringLiteral("Row"), 0 } });
    for (int i = 0; i < m_people.size(); ++i)
        order.appendValues({ m_people.at(i).department, m_people.at(i).gh, i });
    order.sort(QStringLiteral("BMMC;GH"));
    const int row = order.fieldIndex(QStringLiteral("Row"));
    QList<Person> sorted;
    sorted.reserve(m_people.size());
    for (const int r : WorkbookExport::walkOrder(order))
        sorted << m_people.at(order.value(r, row).toInt());
    return sorted;
}

QList<SeriesTable::Department> SeriesTable::departments(const QList<Person>& people)
{
    QList<Department> departments;
    QString current;
    for (int i = 0; i < people.size(); ++i) {
        const Person& p = people.at(i);
        // Departments compared exactly, as the export's subtotals are.
        if (i == 0 || p.department != current) {
            current = p.department;
            Department d;
            d.name = DepartmentTally::shownName(p.department);
            departments << d;
        }
        Department& d = departments.last();
        ++d.people;
        d.counts += p.counts;
    }
    return departments;
}

SeriesTable::Counts SeriesTable::total(const QList<Person>& people)
{
    Counts sum;
    for (const Person& p : people)
        sum += p.counts;
    return sum;
}
