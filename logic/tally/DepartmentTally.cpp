// Attendance per department: of each department's expected people, how many have arrived.
#include "logic/tally/DepartmentTally.h"

#include "logic/people/PersonName.h"

#include <QHash>

#include <algorithm>
#include <cmath>

QList<DepartmentTally::Department> DepartmentTally::compute(
    const RowTable& expected, const RowTable& arrived)
{
    const QString gh = QStringLiteral("GH");
    const QString bmmc = QStringLiteral("BMMC");
    const int exGh = expected.fieldIndex(gh);
    const int exDepartment = expected.fieldIndex(bmmc);
    const int arGh = arrived.fieldIndex(gh);
    if (!expected.isOpen() || exGh < 0 || exDepartment < 0)
        return {};

    QList<Department> departments;
    QHash<QString, int> byName; // department name to its index in departments
    QHash<QString, int> byNumber; // employee number to the department of its first row
    const int rows = expected.recordCount();
    byNumber.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const QString name = RowTable::withoutTrailingBlanks(expected.text(r, exDepartment));
        // A blank department is no department.
        const QString key = name.trimmed().isEmpty() ? QString() : name;
        auto found = byName.constFind(key);
        if (found == byName.constEnd()) {
            found = byName.insert(key, int(departments.size()));
            departments.append({ key, 0, 0 });
        }
        ++departments[*found].expected;
        // A number on several rows (an employee listed twice) counts where it comes first.
        const QString number = RowTable::withoutTrailingBlanks(expected.text(r, exGh));
        if (!byNumber.contains(number))
            byNumber.insert(number, *found);
    }

    if (arrived.isOpen() && arGh >= 0) {
        for (int r = 0; r < arrived.recordCount(); ++r) {
            const auto found
                = byNumber.constFind(RowTable::withoutTrailingBlanks(arrived.text(r, arGh)));
            // Someone the expected set no longer holds (edited since the tally) is in none.
            if (found != byNumber.constEnd())
                ++departments[*found].arrived;
        }
    }

    std::sort(departments.begin(), departments.end(), [](const Department& a, const Department& b) {
        // a.arrived / a.expected < b.arrived / b.expected, exactly.
        const qint64 left = qint64(a.arrived) * b.expected;
        const qint64 right = qint64(b.arrived) * a.expected;
        if (left != right)
            return left < right;
        return shownName(a.name) < shownName(b.name);
    });
    return departments;
}

QString DepartmentTally::shownName(const QString& department)
{
    if (department.trimmed().isEmpty())
        return noDepartmentText();
    return PersonName::onBoard(department);
}

QString DepartmentTally::shareText(int arrived, int expected)
{
    if (expected <= 0)
        return QStringLiteral("—");
    return QStringLiteral("%1%").arg(std::lround(100.0 * arrived / expected));
}

QStringList DepartmentTally::boardLines(const QList<Department>& departments)
{
    QStringList lines;
    lines.reserve(departments.size());
    for (const Department& d : departments) {
        lines << shownName(d.name) + QLatin1Char('\t') + QString::number(d.arrived)
                + QLatin1Char('/') + QString::number(d.expected) + QLatin1Char('\t')
                + shareText(d.arrived, d.expected);
    }
    return lines;
}
