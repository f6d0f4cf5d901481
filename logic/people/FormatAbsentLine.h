// One line of the absentee list: name and department in a fixed 100-byte GBK field.
#pragma once

#include <QString>

// Builds "  " followed by a 100-byte field (bytes counted in GBK): the name from position 0;
// for a name of exactly 4 bytes the department from position gap + 2, for exactly 6 bytes from
// position gap, otherwise no department. Text that would run past the field is cut on a
// character boundary. Each run of line breaks, tabs and control characters in the name or the
// department counts and shows as one space (PersonName::onBoard).
QString FormatAbsentLine(const QString& name, const QString& department, int gap);
