// The meeting the board selects by itself at start: a number from the command line, or the
// meeting of the moment.
#include "logic/session/StartupMeeting.h"

#include "data/RowSet.h"
#include "data/StationError.h"
#include "logic/session/CatalogueRows.h"
#include "logic/session/MeetingSelection.h"

StartupMeeting StartupMeeting::number(int hybh)
{
    StartupMeeting m;
    m.m_kind = Kind::Number;
    m.m_number = hybh;
    return m;
}

StartupMeeting StartupMeeting::required(int hybh)
{
    StartupMeeting m = number(hybh);
    m.m_required = true;
    return m;
}

StartupMeeting StartupMeeting::today()
{
    StartupMeeting m;
    m.m_kind = Kind::Today;
    return m;
}

int StartupMeeting::find(RowSet& catalogue, const QDateTime& now) const
{
    if (m_kind == Kind::None || !catalogue.isOpen())
        return -1;
    int running = -1;
    QDateTime runningStart;
    int next = -1;
    QDateTime nextStart;
    int row = 0;
    for (catalogue.first(); !catalogue.eof(); catalogue.next(), ++row) {
        if (m_kind == Kind::Number) {
            bool ok = false;
            if (catalogue.fieldText(QStringLiteral("HYBH")).trimmed().toInt(&ok) == m_number && ok)
                return row;
            continue;
        }
        const QDateTime date = catalogue.fieldDateTime(QStringLiteral("RQ"));
        if (!date.isValid() || date.date() != now.date())
            continue;
        SignInWindow window;
        try {
            window
                = MeetingSelection::signInWindow(date, catalogue.fieldText(QStringLiteral("KSSJ")),
                    catalogue.fieldText(QStringLiteral("JSSJ")),
                    catalogue.fieldText(QStringLiteral("FSJ")));
        } catch (const StationError&) {
            continue;
        }
        if (window.start <= now && now <= window.end) {
            if (running < 0 || window.start > runningStart) {
                running = row;
                runningStart = window.start;
            }
        } else if (window.start > now && (next < 0 || window.start < nextStart)) {
            next = row;
            nextStart = window.start;
        }
    }
    return running >= 0 ? running : next;
}

QString StartupMeeting::refusal(const RowTable& catalogue, const QStringList& skippedNumbers) const
{
    if (!m_required)
        return QString();
    int found = CatalogueRows::rowsOfNumber(catalogue, m_number);
    for (const QString& skipped : skippedNumbers)
        found += skipped.trimmed() == QString::number(m_number) ? 1 : 0;
    if (found == 0)
        return QStringLiteral("会议编号“%1”不在会议列表中").arg(m_number);
    if (found > 1)
        return QStringLiteral("会议编号“%1”在会议登记表中出现 %2 次，请在列表中选择会议")
            .arg(m_number)
            .arg(found);
    return QString();
}
