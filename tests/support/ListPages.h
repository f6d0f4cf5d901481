// Walks of the board's absentee list over its pages, for tests: which pages hold absentees and
// whether the page shown is full.
#pragma once

#include "widgets/ColumnListBox.h"

#include <QList>

#include <algorithm>

namespace ListPages {

// How many pages of the list hold absentees (the departments' pages follow them), counted by
// turning to each; the page shown is kept.
inline int absenteePages(ColumnListBox& list)
{
    const int shown = list.page();
    int pages = 0;
    for (int p = 0; p < list.pageCount(); ++p) {
        list.setPage(p);
        pages += list.onExtraPage() ? 0 : 1;
    }
    list.setPage(shown);
    return pages;
}

// Whether the page shown has every column of the page, each filled to its last row.
inline bool pageIsFull(const ColumnListBox& list)
{
    const QList<int> columns = list.columnLines();
    return columns.size() == list.columnsPerPage()
        && std::all_of(columns.cbegin(), columns.cend(),
            [&](int lines) { return lines == list.rowsPerColumn(); });
}

} // namespace ListPages
