// The swipers of a tally kept between refreshes: the board's order of them, and a read of the
// swipes since a moment merged into the swipers counted before.
#pragma once

#include "data/RowTable.h"

#include <QDateTime>

class SwiperMerge
{
public:
    // The order of the swipers (and so of the arrived set) on the board: department, then
    // employee number, each by its GBK bytes as the export sorts them; rows that tie (one number
    // registered twice in one department) keep the order they were read in. A full read and a
    // merge give the same order, whatever the server's collation.
    static inline const QString Order = QStringLiteral("BMMC;GH");
    static void order(RowTable& swipers);

    // The swipers counted before (base) with those read since a moment (fresh), in the board's
    // order. A person in fresh takes fresh's rows (name and department as they are now) with the
    // earlier of both first swipe times; everyone else keeps the base's rows. Both tables carry
    // the person fields and the first swipe time (AttendanceTally::arrivedFields).
    static RowTable merged(const RowTable& base, const RowTable& fresh);

    // The latest swipe the swipers show: their latest swipes where the read brought them
    // (AttendanceTally::LatestSwipeField), else their first swipe times; null when there are none.
    // A read of the swipes since shortly before it finds every swipe stored since then.
    static QDateTime latest(const RowTable& swipers);
};
