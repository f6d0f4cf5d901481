// The meeting the board selects by itself at start: a number from the command line, or the
// meeting of the moment.
#include "logic/session/StartupMeeting.h"

#include "data/DB_Common.h"
#include "data/RowSet.h"
#include "data/StationError.h"
#include "logic/db/BoardQueries.h"
#include "logic/session/CatalogueRows.h"
#include "logic/session/MeetingSelection.h"

StartupMeeting StartupMeeting::number(int hybh)
{
    StartupMeeting m;
    m.m_kind = Kind::Number;
    m.m_number = hybh;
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

StartupMeeting::Lookup StartupMeeting::lookUp(Connection& connection, int hybh, int* rows)
{
    RowSet catalogue(QStringLiteral("startupCatalogue"));
    if (!OpenSql(connection, catalogue, BoardQueries::catalogue()))
        return Lookup::Unreadable;
    const int found = CatalogueRows::rowsOfNumber(catalogue.table(), hybh);
    if (rows)
        *rows = found;
    if (found > 1)
        return Lookup::Duplicate;
    return found == 1 ? Lookup::Known : Lookup::Unknown;
}
