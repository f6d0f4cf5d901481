// In-memory person sets for tests: each person is {GH, Name, BMMC}, as the tally builds them.
#pragma once

#include "data/RowSet.h"
#include "logic/tally/AttendanceTally.h"

#include <QList>
#include <QStringList>

using People = QList<QStringList>;

// Fills a set as a tally builds it; the set ends on its first row.
inline void fillPeople(RowSet& set, const People& people)
{
    set.createInMemory(AttendanceTally::personFields());
    for (const QStringList& p : people)
        set.appendValues({ p.at(1), p.at(0), p.at(2) });
    if (!set.isEmpty())
        set.first();
}
