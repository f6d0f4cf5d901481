// Reads the meeting register for the selector, leaving out rows that cannot be shown.
#pragma once

#include "data/Connection.h"
#include "data/RowTable.h"
#include "logic/session/CatalogueRows.h"

#include <QString>
#include <QStringList>

class CatalogueLoad
{
public:
    struct Result
    {
        RowTable catalogue { QStringLiteral("cds_hy") }; // the readable rows, highest number first
        QStringList items; // one selector item per row of catalogue
        // The rows left out: their meeting numbers, and one text naming each and its fault.
        QStringList skippedNumbers;
        QStringList skipped;
        // The meeting numbers that several readable rows carry (the register has no key): the
        // rows all stay, and share one attendee and one leave list, which are keyed by number.
        QList<CatalogueRows::Duplicate> duplicates;
    };

    // The columns of the register that every selector item is made of.
    static inline const QStringList ItemColumns = { QStringLiteral("HYBH"), QStringLiteral("HYMC"),
        QStringLiteral("RQ"), QStringLiteral("KSSJ"), QStringLiteral("JSSJ") };

    // Runs the catalogue query and builds the items; a row whose date is not a date is
    // removed from the set and named in skipped. Rows that share a number all stay, in the
    // query's order. Throws JobFailed when the register cannot be read.
    static Result run(Connection& connection);
    // The same on a set already loaded. Raises a StationError naming the first of the
    // ItemColumns the set has not.
    static void buildItems(Result& result);
};
