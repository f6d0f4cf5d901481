// The series' table: one row per person registered for any of its meetings, a cell per meeting,
// and each person's and each department's counts.
#pragma once

#include "logic/series/SeriesAttendance.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

class SeriesTable
{
public:
    struct Counts
    {
        int attended = 0; // 出席
        int late = 0; // 迟到, of the attended
        int absent = 0; // 未到
        int away = 0; // 公出请假

        Counts& operator+=(const Counts& other);
        bool operator==(const Counts& other) const;
    };

    // What a meeting's cell says of a person.
    enum class Cell { NotRegistered, Arrived, Absent, Away };

    struct Person
    {
        QString gh; // as the first meeting's expected set has it
        QString name; // as the lists show it: PersonName::shown ("0815（未登记）")
        QString department; // BMMC as stored
        QVector<Cell> marks; // one per meeting
        QVector<QString> cells; // the texts of those cells
        Counts counts;
    };

    struct Department
    {
        QString name; // as shown: DepartmentTally::shownName ("（无部门）")
        int people = 0;
        Counts counts;
    };

    explicit SeriesTable(int meetings);
    int meetingCount() const { return m_meetings; }

    // The meeting at this index (its place in the series, from 0) as tallied.
    void add(int meeting, const SeriesAttendance& attendance);

    // The people by department and employee number, in the GBK order of the export.
    QList<Person> people() const;
    // The departments in the order of people(), each with its people's counts summed.
    static QList<Department> departments(const QList<Person>& people);
    // Every person's counts summed.
    static Counts total(const QList<Person>& people);

    // The cells' texts: the first swipe's time ("08:27:05"), "未到" (with the manual
    // sign-in the tally does not count: "未到（已手动签到 08:52）"), "公出请假", "—".
    static QString cellText(const SeriesAttendance::Entry& entry);
    static QString notRegisteredText() { return QStringLiteral("—"); }
    static QString absentText() { return QStringLiteral("未到"); }
    static QString awayText() { return QStringLiteral("公出请假"); }

private:
    int m_meetings = 0;
    QList<Person> m_people;
    QHash<QString, int> m_index; // employee number without trailing blanks -> m_people
};
