// One line of the absentee list: name and department in a fixed 100-byte GBK field.
#include "logic/people/FormatAbsentLine.h"

#include "data/Gbk.h"
#include "logic/people/PersonName.h"

#include <utility>

namespace {

constexpr int FieldBytes = 100;

// The text cut to at most maxBytes, and the bytes it then takes.
std::pair<QString, int> fitted(const QString& text, int maxBytes)
{
    const int bytes = Gbk::byteLength(text);
    if (bytes <= maxBytes)
        return { text, bytes };
    const QString cut = Gbk::leftBytes(text, maxBytes);
    return { cut, Gbk::byteLength(cut) };
}

} // namespace

QString FormatAbsentLine(const QString& rawName, const QString& rawDepartment, int gap)
{
    // Measured as shown: line breaks and control characters are already one space each run.
    const QString name = PersonName::onBoard(rawName);
    const QString department = PersonName::onBoard(rawDepartment);
    const int nameBytes = Gbk::byteLength(name);
    auto [field, used] = fitted(name, FieldBytes);

    int departmentAt = -1;
    if (nameBytes == 4)
        departmentAt = gap + 2;
    else if (nameBytes == 6)
        departmentAt = gap;

    // A gap that would overwrite the name leaves the department out.
    if (departmentAt >= used && departmentAt < FieldBytes) {
        field += QString(departmentAt - used, QLatin1Char(' '));
        const auto [shown, bytes] = fitted(department, FieldBytes - departmentAt);
        field += shown;
        used = departmentAt + bytes;
    }
    if (used < FieldBytes)
        field += QString(FieldBytes - used, QLatin1Char(' '));
    return QStringLiteral("  ") + field;
}
