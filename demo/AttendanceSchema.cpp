// The attendance database's tables as the card readers and the station use them, for SQLite,
// PostgreSQL and SQL Server.
#include "demo/AttendanceSchema.h"

#include <iterator>

namespace {

// What a column holds; each engine spells it its own way.
enum class Kind {
    Integer, // a meeting number
    Number, // a device address, a group number, a flag: numeric on SQL Server
    Text, // varchar(size)
    Key, // an employee number or name: varchar(size), char(size) in the fixed shape
    DateTime,
    Id, // a swipe's number, assigned by the database
};

struct Column
{
    const char* name;
    Kind kind;
    int size;
    const char* extra; // a default, or nullptr
};

struct Table
{
    const char* name;
    const Column* columns;
    int count;
};

// Meeting register.
const Column meetings[]
    = { { "HYBH", Kind::Integer, 0, "primary key" }, { "HYMC", Kind::Text, 200, nullptr },
          { "RQ", Kind::DateTime, 0, nullptr }, { "KSSJ", Kind::Text, 8, nullptr },
          { "JSSJ", Kind::Text, 8, nullptr }, { "FSJ", Kind::Text, 8, nullptr },
          { "HYDD", Kind::Text, 100, nullptr }, { "SBDZ", Kind::Text, 200, nullptr },
          { "HYSBH", Kind::Number, 0, nullptr }, { "DJR", Kind::Text, 20, nullptr },
          { "DJSJ", Kind::DateTime, 0, nullptr }, { "BZ", Kind::Text, 200, nullptr } };
// Device groups: one reader address per row.
const Column deviceGroups[] = { { "HYSBH", Kind::Number, 0, nullptr },
    { "SBDZ", Kind::Number, 0, nullptr }, { "SBMC", Kind::Text, 50, nullptr } };
// Attendee register; SFGC = 1 means away on business or on leave.
const Column attendees[]
    = { { "HYBH", Kind::Integer, 0, nullptr }, { "RYGH", Kind::Key, 20, nullptr },
          { "SFGC", Kind::Number, 0, "default 0" }, { "BZ", Kind::Text, 100, nullptr } };
// Employee register.
const Column employees[] = { { "GH", Kind::Text, 20, nullptr }, { "XM", Kind::Key, 20, nullptr },
    { "BMMC", Kind::Text, 200, nullptr }, { "XB", Kind::Text, 2, nullptr },
    { "ZW", Kind::Text, 40, nullptr } };
// Card swipes recorded by the readers.
const Column swipes[] = { { "ID", Kind::Id, 0, nullptr }, { "GH", Kind::Key, 20, nullptr },
    { "SKSJ", Kind::DateTime, 0, nullptr }, { "SBDZ", Kind::Number, 0, nullptr },
    { "SXBZT", Kind::Number, 0, nullptr }, { "SFHMD", Kind::Number, 0, nullptr },
    { "SJLX", Kind::Number, 0, nullptr } };
// Manual sign-ins written by the station.
const Column manualSwipes[]
    = { { "GH", Kind::Key, 20, nullptr }, { "SKSJ", Kind::DateTime, 0, nullptr },
          { "SXBZT", Kind::Number, 0, nullptr }, { "SFHMD", Kind::Number, 0, nullptr },
          { "SBDZ", Kind::Number, 0, nullptr }, { "SJLX", Kind::Number, 0, nullptr } };

const Table tables[] = {
    { "T_KQ_HYDJ", meetings, int(std::size(meetings)) },
    { "T_KQ_HYSSB", deviceGroups, int(std::size(deviceGroups)) },
    { "T_KQ_YHRYDJ", attendees, int(std::size(attendees)) },
    { "T_GLZX_YGWH", employees, int(std::size(employees)) },
    { "T_KQ_SJCJ", swipes, int(std::size(swipes)) },
    { "T_MJ_SJCJ", manualSwipes, int(std::size(manualSwipes)) },
};

struct Index
{
    const char* name;
    const char* table;
    const char* column;
};

const Index indexes[] = {
    { "IX_KQ_SJCJ_SKSJ", "T_KQ_SJCJ", "SKSJ" },
    // The tally looks each employee up in the swipes by number and time.
    { "IX_KQ_SJCJ_GH", "T_KQ_SJCJ", "GH, SKSJ, SBDZ" },
    { "IX_GLZX_YGWH_GH", "T_GLZX_YGWH", "GH" },
    { "IX_KQ_YHRYDJ_HYBH", "T_KQ_YHRYDJ", "HYBH" },
};

QString typeOf(const Column& c, AttendanceSchema::Dialect d, AttendanceSchema::Keys keys)
{
    using D = AttendanceSchema::Dialect;
    switch (c.kind) {
    case Kind::Integer:
        return d == D::SqlServer ? QStringLiteral("int") : QStringLiteral("integer");
    case Kind::Number:
        return d == D::SqlServer ? QStringLiteral("numeric(10, 0)") : QStringLiteral("integer");
    case Kind::Text:
        return QStringLiteral("varchar(%1)").arg(c.size);
    case Kind::Key:
        return (keys == AttendanceSchema::Keys::Fixed ? QStringLiteral("char(%1)")
                                                      : QStringLiteral("varchar(%1)"))
            .arg(c.size);
    case Kind::DateTime:
        // SQLite stores date-times as ISO text under this name; PostgreSQL has timestamp.
        return d == D::PostgreSQL ? QStringLiteral("timestamp") : QStringLiteral("datetime");
    case Kind::Id:
        break;
    }
    switch (d) {
    case D::SQLite:
        return QStringLiteral("integer primary key");
    case D::PostgreSQL:
        return QStringLiteral("serial primary key");
    case D::SqlServer:
        break;
    }
    return QStringLiteral("int identity(1, 1) primary key");
}

} // namespace

QStringList AttendanceSchema::tableNames()
{
    QStringList names;
    for (const Table& t : tables)
        names << QLatin1String(t.name);
    return names;
}

QStringList AttendanceSchema::createStatements(Dialect d, Keys keys)
{
    QStringList sql;
    for (const Table& t : tables) {
        QStringList columns;
        for (int i = 0; i < t.count; ++i) {
            const Column& c = t.columns[i];
            QString column = QLatin1String(c.name) + QLatin1Char(' ') + typeOf(c, d, keys);
            if (c.extra)
                column += QLatin1Char(' ') + QLatin1String(c.extra);
            columns << column;
        }
        sql << QStringLiteral("create table %1 (%2)")
                   .arg(QLatin1String(t.name), columns.join(QStringLiteral(", ")));
    }
    for (const Index& i : indexes) {
        sql << QStringLiteral("create index %1 on %2 (%3)")
                   .arg(QLatin1String(i.name), QLatin1String(i.table), QLatin1String(i.column));
    }
    if (d == Dialect::PostgreSQL) {
        // The customer's SQL Server queries call getdate(); local time, no timezone conversion.
        sql << QStringLiteral("create or replace function getdate() returns timestamp "
                              "language sql as 'select localtimestamp'");
    }
    return sql;
}

QStringList AttendanceSchema::cardSystemStatements(Dialect d)
{
    const bool pg = d == Dialect::PostgreSQL;
    const bool ms = d == Dialect::SqlServer;
    // SQLite and PostgreSQL copy row by row from "new"; SQL Server copies the set of rows of one
    // insert from "inserted", each row with its own look-up.
    const QString row = ms ? QStringLiteral("i") : QStringLiteral("new");
    // 1 when the meeting is on the day of the swipe. SQL Server counts day boundaries, which
    // works on servers older than its date type.
    QString sameDay = QStringLiteral("case when %1 = %2 then 1 else 0 end");
    switch (d) {
    case Dialect::SQLite:
        sameDay = sameDay.arg(QStringLiteral("date(m.RQ)"), QStringLiteral("date(new.SKSJ)"));
        break;
    case Dialect::PostgreSQL:
        sameDay = sameDay.arg(
            QStringLiteral("cast(m.RQ as date)"), QStringLiteral("cast(new.SKSJ as date)"));
        break;
    case Dialect::SqlServer:
        sameDay = QStringLiteral("case when datediff(day, m.RQ, i.SKSJ) = 0 then 1 else 0 end");
        break;
    }
    // The meeting's own first address, from its comma-separated text, as an integer.
    QString firstAddress;
    switch (d) {
    case Dialect::SQLite:
        firstAddress = QStringLiteral(
            "cast(nullif(trim(substr(m.SBDZ, 1, instr(m.SBDZ || ',', ',') - 1)), '') as integer)");
        break;
    case Dialect::PostgreSQL:
        firstAddress
            = QStringLiteral("cast(nullif(trim(split_part(m.SBDZ, ',', 1)), '') as integer)");
        break;
    case Dialect::SqlServer:
        firstAddress = QStringLiteral("cast(nullif(ltrim(rtrim(left(m.SBDZ, "
                                      "charindex(',', m.SBDZ + ',') - 1))), '') as int)");
        break;
    }
    // The reader of the person's meeting: the meeting on the swipe's day first, then the latest
    // meeting; of one meeting a reader of its device group before its own address.
    const QString reader
        = QStringLiteral("(select %1r.SBDZ from ("
                         "select d.SBDZ as SBDZ, m.HYBH as HYBH, %2 as SAMEDAY, 0 as OWN "
                         "from T_KQ_YHRYDJ y join T_KQ_HYDJ m on m.HYBH = y.HYBH "
                         "join T_KQ_HYSSB d on d.HYSBH = m.HYSBH where y.RYGH = %4.GH "
                         "union all "
                         "select %3, m.HYBH, %2, 1 "
                         "from T_KQ_YHRYDJ y join T_KQ_HYDJ m on m.HYBH = y.HYBH "
                         "where y.RYGH = %4.GH and %3 is not null) r "
                         "order by r.SAMEDAY desc, r.HYBH desc, r.OWN, r.SBDZ%5)")
              .arg(ms ? QStringLiteral("top 1 ") : QString(), sameDay, firstAddress, row,
                  ms ? QString() : QStringLiteral(" limit 1"));
    const QString values
        = QStringLiteral("%1.GH, %1.SKSJ, coalesce(%2, %1.SBDZ), %1.SXBZT, %1.SFHMD, %1.SJLX")
              .arg(row, reader);
    const QString into
        = QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ, SXBZT, SFHMD, SJLX) ");
    if (ms) {
        // "set nocount on": the station's insert reports its own row count, not the copy's.
        return { QStringLiteral("create trigger TR_MJ_SJCJ_CARD on T_MJ_SJCJ after insert as "
                                "begin set nocount on; %1select %2 from inserted i; end")
                     .arg(into, values) };
    }
    const QString copy = into + QStringLiteral("values (%1)").arg(values);
    if (pg) {
        return { QStringLiteral("create or replace function card_system_copy() returns trigger "
                                "language plpgsql as $$ begin %1; return new; end $$")
                     .arg(copy),
            QStringLiteral("create trigger TR_MJ_SJCJ_CARD after insert on T_MJ_SJCJ "
                           "for each row execute function card_system_copy()") };
    }
    return { QStringLiteral(
        "create trigger TR_MJ_SJCJ_CARD after insert on T_MJ_SJCJ begin %1; end")
                 .arg(copy) };
}

QStringList AttendanceSchema::dropStatements(Dialect d)
{
    QStringList sql;
    for (const Table& t : tables) {
        if (d == Dialect::SqlServer) {
            // Older servers know no "drop table if exists".
            sql << QStringLiteral("if object_id('%1', 'U') is not null drop table %1")
                       .arg(QLatin1String(t.name));
        } else {
            sql << QStringLiteral("drop table if exists %1").arg(QLatin1String(t.name));
        }
    }
    if (d == Dialect::PostgreSQL)
        sql << QStringLiteral("drop function if exists getdate()");
    return sql;
}
