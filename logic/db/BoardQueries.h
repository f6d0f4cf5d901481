// The statements the board runs; every value goes in as a bound parameter.
#pragma once

#include <QString>
#include <QStringList>

namespace BoardQueries {

// The meeting register, highest meeting number first; rows that share a number (the register
// has no key) latest first by date, then by start time. Every engine gets the same order: empty
// values go last (PostgreSQL alone would put them first in a descending order), and a start time
// with a one-digit hour ("9:30") goes after every two-digit one, which its text would not.
inline QString catalogue()
{
    return QStringLiteral("select * from T_KQ_HYDJ order by "
                          "case when hybh is null then 1 else 0 end, hybh desc, "
                          "case when rq is null then 1 else 0 end, rq desc, "
                          "case when kssj is null then 2 when kssj like '_:%' then 1 else 0 end, "
                          "kssj desc");
}

// The device rows of a device group: HYSBH.
inline QString deviceGroup()
{
    return QStringLiteral("select * from T_KQ_HYSSB where HYSBH = ?");
}

// Registered attendees away on business or on leave who have an employee row: HYBH.
// Every set keys its people by the employee register's own number where there is one: the
// server's "=" in the join may match numbers that differ in case, width or trailing blanks,
// and the sign-in query reads e.GH.
inline QString leaveSet()
{
    return QStringLiteral("select e.GH as GH, e.XM as Name, e.BMMC as BMMC "
                          "from T_KQ_YHRYDJ y join T_GLZX_YGWH e on y.RYGH = e.GH "
                          "where y.HYBH = ? and y.SFGC = 1 "
                          "order by e.BMMC, e.XM");
}

// Everyone registered for a meeting, also those without an employee row (keyed by the
// registered number then): HYBH.
inline QString expectedList()
{
    return QStringLiteral("select distinct coalesce(e.GH, y.RYGH) as GH, e.XM as Name, "
                          "e.BMMC as BMMC "
                          "from T_KQ_YHRYDJ y left join T_GLZX_YGWH e on y.RYGH = e.GH "
                          "where y.HYBH = ? "
                          "order by e.BMMC, e.XM");
}

// A manual sign-in, stamped with the server's time: GH. Written as it is only by a login that
// may not read T_MJ_SJCJ, which cannot run the guarded form below.
inline QString manualSignIn()
{
    return QStringLiteral("insert into T_MJ_SJCJ (GH, SKSJ, SXBZT, SFHMD, SBDZ, SJLX) "
                          "values (?, getdate(), 0, 0, 254, 1)");
}

// The earliest manual sign-in of a person, by any station, between two moments (the window's
// start and the end of the meeting's day): GH, from, to. One row; At is null without one.
inline QString manualSignInFound()
{
    return QStringLiteral("select min(SKSJ) as At from T_MJ_SJCJ "
                          "where GH = ? and SBDZ = 254 and SKSJ between ? and ?");
}

// The earliest swipe of a person at the meeting's readers inside the window, as the tally counts
// it: GH, the devices (deviceCount of them), the window's start and end.
inline QString swipeFound(int deviceCount)
{
    QStringList marks;
    for (int i = 0; i < deviceCount; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("select min(SKSJ) as At from T_KQ_SJCJ "
                          "where GH = ? and SBDZ in (%1) and SKSJ between ? and ?")
        .arg(marks.join(QStringLiteral(", ")));
}

// The guarded manual sign-in: one statement that inserts the row only when the person has no
// manual sign-in between the two moments, and gives back the time it wrote (no row when it
// wrote none): GH, GH, from, to. PostgreSQL and SQLite (RETURNING).
inline QString guardedManualSignIn()
{
    return QStringLiteral("insert into T_MJ_SJCJ (GH, SKSJ, SXBZT, SFHMD, SBDZ, SJLX) "
                          "select ?, getdate(), 0, 0, 254, 1 where not exists "
                          "(select 1 from T_MJ_SJCJ where GH = ? and SBDZ = 254 "
                          "and SKSJ between ? and ?) "
                          "returning SKSJ as At");
}

// The same on SQL Server, in one batch under an application lock of the person's own, held by
// its transaction, so two stations that race are taken one after the other and the second sees
// the first one's row. The server runs the batch to its commit also when the client is gone.
// Its one result: the time written, null when a row was there: the lock's name, GH, GH, from,
// to.
inline QString guardedManualSignInLocked()
{
    return QStringLiteral(
        "set nocount on; set xact_abort on; "
        "declare @at datetime = getdate(); declare @n int; declare @lock int; "
        "begin transaction; "
        "exec @lock = sp_getapplock @Resource = ?, @LockMode = 'Exclusive', "
        "@LockOwner = 'Transaction', @LockTimeout = -1; "
        "insert into T_MJ_SJCJ (GH, SKSJ, SXBZT, SFHMD, SBDZ, SJLX) "
        "select ?, @at, 0, 0, 254, 1 where not exists "
        "(select 1 from T_MJ_SJCJ where GH = ? and SBDZ = 254 and SKSJ between ? and ?); "
        "set @n = @@rowcount; "
        "commit transaction; "
        "select case when @n > 0 then @at end as At");
}

// PostgreSQL's lock of a person's own around the guarded insert: an advisory lock on a hash of
// the lock's name, held by the session until it is let go (or the session ends), so the insert
// commits on the server by itself, as a statement of its own, also when the client is gone.
inline QString personLock()
{
    return QStringLiteral("select pg_advisory_lock(hashtext(?)) as Held");
}
inline QString personUnlock()
{
    return QStringLiteral("select pg_advisory_unlock(hashtext(?)) as Freed");
}

// This meeting's manual sign-ins, by any station, between two moments: each person once, with
// the earliest time: from, to.
inline QString manualSignInsBetween()
{
    return QStringLiteral("select GH as GH, min(SKSJ) as At from T_MJ_SJCJ "
                          "where SBDZ = 254 and SKSJ between ? and ? group by GH");
}

} // namespace BoardQueries
