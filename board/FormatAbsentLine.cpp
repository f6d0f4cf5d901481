// One line of the absentee list: name and department in a fixed 100-byte GBK field.
#include "FormatAbsentLine.h"

#include "Gbk.h"

namespace {

constexpr int FieldBytes = 100;

} // namespace

QString FormatAbsentLine(const QString& name, const QString& department, int gap)
{
    const QString shownName = Gbk::leftBytes(name, FieldBytes);
    int used = Gbk::byteLength(shownName);
    QString field = shownName;

    const int nameBytes = Gbk::byteLength(name);
    int departmentAt = -1;
    if (nameBytes == 4)
        departmentAt = gap + 2;
    else if (nameBytes == 6)
        departmentAt = gap;

    if (departmentAt >= 0 && departmentAt < FieldBytes) {
        if (departmentAt > used) {
            field += QString(departmentAt - used, QLatin1Char(' '));
            used = departmentAt;
        }
        const QString shownDepartment = Gbk::leftBytes(department, FieldBytes - departmentAt);
        // A gap smaller than the name would overwrite it; keep the name whole instead.
        if (departmentAt >= Gbk::byteLength(shownName)) {
            field += shownDepartment;
            used += Gbk::byteLength(shownDepartment);
        }
    }
    if (used < FieldBytes)
        field += QString(FieldBytes - used, QLatin1Char(' '));
    return QStringLiteral("  ") + field;
}
