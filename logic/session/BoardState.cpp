// The board's data for the whole run: the views bound to their row sets.
#include "logic/session/BoardState.h"

BoardState::BoardState()
{
    const QList<RowSetModel::Column> personColumns = {
        { QStringLiteral("GH"), QStringLiteral("工号") },
        { QStringLiteral("Name"), QStringLiteral("姓名") },
        { QStringLiteral("BMMC"), QStringLiteral("部门") },
    };
    const std::pair<RowSetModel*, RowSet*> bindings[] = { { &DataSource1, &ads_source },
        { &DataSource2, &ads_result2 }, { &DataSource3, &ads_Result },
        { &DataSource4, &ads_result3 }, { &DataSource5, &ads_result4 } };
    for (const auto& [model, set] : bindings) {
        model->setColumns(personColumns);
        model->setRowSet(set);
    }
}
