// The name a person is shown under: an attendee without an employee row is still someone.
#include "logic/people/PersonName.h"

#include <algorithm>

QString PersonName::shown(const QString& name, const QString& employeeNumber)
{
    if (!name.isEmpty())
        return name;
    return employeeNumber.trimmed() + unregisteredMark();
}

namespace {

bool breaksTheLine(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control: // tab, CR, LF, the other C0 and C1 controls
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString PersonName::onBoard(const QString& text)
{
    if (std::none_of(text.begin(), text.end(), breaksTheLine))
        return text;
    QString shown;
    shown.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        if (!breaksTheLine(c)) {
            shown += c;
            inRun = false;
        } else if (!inRun) {
            shown += QLatin1Char(' ');
            inRun = true;
        }
    }
    return shown;
}
