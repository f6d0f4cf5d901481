// Attendance per department: of each department's expected people, how many have arrived.
#pragma once

#include "data/RowTable.h"

#include <QList>
#include <QString>
#include <QStringList>

class DepartmentTally
{
public:
    struct Department
    {
        QString name; // as the expected set has it (trailing blanks dropped); empty for none
        int arrived = 0;
        int expected = 0;

        bool operator==(const Department& other) const
        {
            return name == other.name && arrived == other.arrived && expected == other.expected;
        }
        bool operator!=(const Department& other) const { return !(*this == other); }
    };

    // The departments of the expected set, lowest share first. Expected counts every row of a
    // department's, those away included, as the board's arrival rate does; arrived counts the
    // rows of the arrived set, each in the department of the first expected row with its
    // employee number (GH), so every department's figures add up to the board's counts. Ties
    // in share go by the name shown. Sets without the person fields give no departments.
    static QList<Department> compute(const RowTable& expected, const RowTable& arrived);

    // A department's name as it is shown: "（无部门）" for an empty (or blank) one, and on one
    // line.
    static QString shownName(const QString& department);
    static QString noDepartmentText() { return QStringLiteral("（无部门）"); }
    // Arrived over expected in whole percent, rounded as the board's arrival rate is: "30%";
    // "—" when nobody is expected.
    static QString shareText(int arrived, int expected);
    // Lines for the board's list, fields split by tabs: "文学院\t12/40\t30%".
    static QStringList boardLines(const QList<Department>& departments);
    // The heading of the board's pages of them.
    static QString boardHeading() { return QStringLiteral("各部门到会"); }
};
