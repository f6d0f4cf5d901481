// The statements the board runs; every value goes in as a bound parameter.
#pragma once

#include <QString>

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

// A manual sign-in, stamped with the server's time: GH.
inline QString manualSignIn()
{
    return QStringLiteral("insert into T_MJ_SJCJ (GH, SKSJ, SXBZT, SFHMD, SBDZ, SJLX) "
                          "values (?, getdate(), 0, 0, 254, 1)");
}

// The server's time, on the connection the next statement runs on.
inline QString serverTime()
{
    return QStringLiteral("select getdate() as ServerTime");
}

// How many manual sign-ins of a person the server holds from a moment on: GH, the moment.
inline QString manualSignInsSince()
{
    return QStringLiteral(
        "select count(*) as Written from T_MJ_SJCJ where GH = ? and SBDZ = 254 and SKSJ >= ?");
}

} // namespace BoardQueries
