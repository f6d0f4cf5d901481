// The name a person is shown under: an attendee without an employee row is still someone.
#pragma once

#include <QString>

class PersonName
{
public:
    // The name itself, or for an empty name the employee number followed by "（未登记）".
    // Display only: the row sets keep the empty name.
    static QString shown(const QString& name, const QString& employeeNumber);

    static QString unregisteredMark() { return QStringLiteral("（未登记）"); }

    // A name or department as the board shows it: each run of line breaks, tabs and other
    // control characters becomes one space, so a line of the board stays one line and its
    // widths count what is shown. The lists and the export keep the text as it is.
    static QString onBoard(const QString& text);
};
