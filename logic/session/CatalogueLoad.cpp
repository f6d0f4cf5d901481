// Reads the meeting register for the selector, leaving out rows that cannot be shown.
#include "logic/session/CatalogueLoad.h"

#include "data/DB_Common.h"
#include "data/StationError.h"
#include "logic/db/BoardQueries.h"
#include "logic/db/DatabaseReply.h"
#include "logic/session/MeetingSelection.h"

CatalogueLoad::Result CatalogueLoad::run(Connection& connection)
{
    Result result;
    if (!OpenSql(connection, result.catalogue, BoardQueries::catalogue()))
        throw JobFailed::from(connection);
    buildItems(result);
    return result;
}

void CatalogueLoad::buildItems(Result& result)
{
    RowTable& set = result.catalogue;
    // An item is made of these columns: a register without one of them has no readable row,
    // and its failure names the column (a row's fault below is its date alone).
    for (const QString& column : ItemColumns) {
        if (!set.hasField(column))
            throw StationError(QStringLiteral("会议登记表 T_KQ_HYDJ 中没有字段“%1”").arg(column));
    }
    result.items.clear();
    int row = 0;
    while (row < set.recordCount()) {
        set.setCurrentRow(row);
        try {
            result.items << MeetingSelection::catalogueItem(set);
            ++row;
        } catch (const StationError&) {
            // One unreadable row costs that meeting, not the rest of the register.
            result.skippedNumbers << set.fieldText(QStringLiteral("HYBH"));
            result.skipped << QStringLiteral("%1的日期“%2”不是有效的日期")
                                  .arg(MeetingSelection::meetingLabel(set),
                                      set.fieldText(QStringLiteral("RQ")));
            set.deleteRow(row);
        }
    }
    result.duplicates = CatalogueRows::duplicates(set);
    // The current row after the load is the last one, the lowest meeting number.
    if (!set.isEmpty())
        set.last();
}
