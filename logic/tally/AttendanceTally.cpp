// The attendance tally: who of the expected people arrived, who is away and who is missing.
#include "logic/tally/AttendanceTally.h"

#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/StationError.h"
#include "logic/db/DatabaseReply.h"
#include "logic/people/FormatAbsentLine.h"
#include "logic/people/KeyIndex.h"
#include "logic/people/PersonName.h"
#include "logic/tally/SwiperMerge.h"

#include <vector>

namespace {

struct PersonColumns
{
    int name = -1;
    int gh = -1;
    int department = -1;

    explicit PersonColumns(const RowTable& set)
        : name(set.fieldIndex(QStringLiteral("Name")))
        , gh(set.fieldIndex(QStringLiteral("GH")))
        , department(set.fieldIndex(QStringLiteral("BMMC")))
    {
        if (name < 0 || gh < 0 || department < 0)
            throw StationError(
                QStringLiteral("数据集“%1”缺少 Name、GH 或 BMMC 字段").arg(set.name()));
    }
};

} // namespace

QList<RowTable::Field> AttendanceTally::personFields()
{
    return { { QStringLiteral("Name"), 20 }, { QStringLiteral("GH"), 20 },
        { QStringLiteral("BMMC"), 200 } };
}

QList<RowTable::Field> AttendanceTally::arrivedFields()
{
    return personFields() << RowTable::Field { SignInTimeField, 0 };
}

QVariantList AttendanceTally::deviceValues(const QString& deviceList)
{
    QVariantList values;
    const QStringList parts = deviceList.split(QLatin1Char(','));
    for (const QString& part : parts) {
        bool ok = false;
        const qlonglong address = part.trimmed().toLongLong(&ok);
        if (ok)
            values << address;
    }
    return values;
}

AttendanceTally::Shape AttendanceTally::shapeFor(const QString& driverName)
{
    return driverName == QLatin1String("QSQLITE") ? Shape::PerEmployee : Shape::Grouped;
}

QString AttendanceTally::signInQuery(int deviceCount, Shape shape)
{
    QStringList marks;
    for (int i = 0; i < deviceCount; ++i)
        marks << QStringLiteral("?");
    const QString devices = marks.join(QStringLiteral(", "));
    if (shape == Shape::Grouped) {
        // PostgreSQL and SQL Server read the window's swipes at the readers once and group
        // them by number to the first time in one hash; one row per person comes to the
        // station, joined to the employees by number. A lookup per employee instead costs them
        // far more than that read (each a separate index probe). The window's ends are bound
        // as the column's own type (Connection), so an index on SKSJ serves the range.
        // Each swiper's latest swipe comes along (LatestSwipeField): the next refresh reads on
        // from the latest swipe this read saw. The board sorts the swipers itself
        // (SwiperMerge::order), so the server sends them as they come out of the join.
        return QStringLiteral("select e.GH as gh, e.XM as name, e.BMMC as BMMC, w.QDSJ as QDSJ, "
                              "w.ZHSJ as ZHSJ from T_GLZX_YGWH e "
                              "join (select s.GH as GH, min(s.SKSJ) as QDSJ, max(s.SKSJ) as ZHSJ "
                              "from T_KQ_SJCJ s "
                              "where s.SBDZ in (%1) and s.SKSJ between ? and ? group by s.GH) w "
                              "on w.GH = e.GH")
            .arg(devices);
    }
    // SQLite groups row by row in its bytecode, which for the window's swipes costs more than
    // reading them; what it does quickly is a seek in the index on (GH, SKSJ, SBDZ). So each
    // employee number is one seek for its first swipe at the readers in the window: the
    // index's time order with limit 1 stops at it, where min() would read every swipe of the
    // person in the window. The inner query reads only the employees' number index (its row
    // ids with it; "g.GH >= ''" holds for every number that can match and makes SQLite take
    // that index), walking the numbers in order so each seek lands next to the one before in
    // the swipes' index; its "limit -1" keeps SQLite from flattening it into the outer query,
    // which would copy the subquery into the WHERE and run it twice. Only the employees who
    // swiped are then looked up by row id for their name and department.
    return QStringLiteral("select e.GH as gh, e.XM as name, e.BMMC as BMMC, x.QDSJ as QDSJ "
                          "from (select g.rowid as id, "
                          "(select s.SKSJ from T_KQ_SJCJ s where s.GH = g.GH "
                          "and s.SBDZ in (%1) and s.SKSJ between ? and ? "
                          "order by s.SKSJ limit 1) as QDSJ "
                          "from T_GLZX_YGWH g where g.GH >= '' limit -1) x "
                          "join T_GLZX_YGWH e on e.rowid = x.id "
                          "where x.QDSJ is not null "
                          "order by e.BMMC, e.GH")
        .arg(devices);
}

bool AttendanceTally::loadSwipers(Connection& connection, RowTable& swipers,
    const QVariantList& devices, const QDateTime& start, const QDateTime& end,
    std::optional<Shape> shape)
{
    if (devices.isEmpty()) {
        // No reader can be asked: nobody has swiped at one.
        swipers.createInMemory(arrivedFields());
        return true;
    }
    // The engine is known once the connection is open.
    if (!connection.open()) {
        swipers.close();
        return false;
    }
    const Shape used = shape.value_or(shapeFor(connection.driverName()));
    // The first times stay the driver's text until someone reads one as a date-time: a local
    // date-time for each of thousands of rows would cost more than the statement.
    swipers.setDateTimesAsText(true);
    QVariantList values = devices;
    values << start << Connection::upTo(end);
    if (!OpenSql(connection, swipers, signInQuery(int(devices.size()), used), values))
        return false;
    // The board's own order, which a refresh's merge keeps (the server's collation differs
    // between engines and is not known here).
    SwiperMerge::order(swipers);
    if (!swipers.isEmpty())
        swipers.first();
    return true;
}

void AttendanceTally::compute(const RowTable& expected, const RowTable& leave, TallyResult& result)
{
    const PersonColumns ex(expected);
    const PersonColumns sw(result.swipers);
    const PersonColumns lv(leave);
    const int swTime = result.swipers.fieldIndex(SignInTimeField);
    if (swTime < 0)
        throw StationError(
            QStringLiteral("数据集“%1”缺少 %2 字段").arg(result.swipers.name(), SignInTimeField));

    // One table from employee number to a key id, and the state of each key in a small
    // array: every later step is one lookup or none, and the absent walk none at all.
    enum : uchar { Arrived = 1, Away = 2 };
    const int expectedRows = expected.recordCount();
    // Keys are compared without trailing blanks, as the server compares them.
    auto column = [](const RowTable& set, int col) {
        std::vector<QString> texts(static_cast<size_t>(set.recordCount()));
        for (int r = 0; r < set.recordCount(); ++r)
            texts[size_t(r)] = RowTable::withoutTrailingBlanks(set.text(r, col));
        return texts;
    };
    KeyIndex keyIds(expectedRows);
    const std::vector<int> rowKey = keyIds.insertAll(column(expected, ex.gh));
    std::vector<uchar> state(size_t(keyIds.size()), 0);

    result.arrived.createInMemory(arrivedFields());
    const std::vector<QString> swiperKeys = column(result.swipers, sw.gh);
    const std::vector<int> swiperIds = keyIds.findAll(swiperKeys);
    for (size_t r = 0; r < swiperIds.size(); ++r) {
        const int id = swiperIds[r];
        if (id < 0 || (state[size_t(id)] & Arrived))
            continue; // not expected, or already counted
        state[size_t(id)] |= Arrived;
        result.arrived.appendValues({ result.swipers.value(int(r), sw.name), swiperKeys[r],
            result.swipers.value(int(r), sw.department), result.swipers.value(int(r), swTime) });
    }

    result.leaveLines.clear();
    const std::vector<int> leaveIds = keyIds.findAll(column(leave, lv.gh));
    for (size_t r = 0; r < leaveIds.size(); ++r) {
        const int id = leaveIds[r];
        bool arrived = false;
        if (id >= 0) {
            arrived = state[size_t(id)] & Arrived;
            state[size_t(id)] |= Away;
        }
        if (!arrived)
            result.leaveLines << PersonName::onBoard(leave.text(int(r), lv.name)) + QLatin1Char('/')
                    + PersonName::onBoard(leave.text(int(r), lv.department));
    }

    result.absent.createInMemory(personFields());
    result.absentLines.clear();
    for (int r = 0; r < expectedRows; ++r) {
        if (state[size_t(rowKey[size_t(r)])] & (Arrived | Away))
            continue;
        const QString name = expected.text(r, ex.name);
        const QString department = expected.text(r, ex.department);
        const QString number = expected.text(r, ex.gh);
        result.absent.appendValues({ name, number, department });
        result.absentLines << FormatAbsentLine(
            PersonName::shown(name, number), department, AbsentLineGap);
    }
}

TallyResult AttendanceTally::run(Connection& connection, const RowTable& expected,
    const RowTable& leave, const QString& deviceList, const QDateTime& start, const QDateTime& end)
{
    TallyResult result;
    if (!loadSwipers(connection, result.swipers, deviceValues(deviceList), start, end))
        throw JobFailed::from(connection);
    // A set without the person fields raises a StationError, which names the set.
    compute(expected, leave, result);
    return result;
}

QDateTime AttendanceTally::refreshStart(
    const QDateTime& latestCounted, const QDateTime& windowStart)
{
    if (!latestCounted.isValid())
        return windowStart;
    const QDateTime from = latestCounted.addSecs(-LookBackSeconds);
    return from > windowStart ? from : windowStart;
}

QString AttendanceTally::recentSwipesQuery(int deviceCount)
{
    QStringList marks;
    for (int i = 0; i < deviceCount; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("select s.GH as gh, min(s.SKSJ) as QDSJ, max(s.SKSJ) as ZHSJ "
                          "from T_KQ_SJCJ s where s.SBDZ in (%1) and s.SKSJ between ? and ? "
                          "group by s.GH")
        .arg(marks.join(QStringLiteral(", ")));
}

RowTable AttendanceTally::expectedSwipers(const RowTable& read, const RowTable& expected)
{
    const PersonColumns ex(expected);
    const int gh = read.fieldIndex(QStringLiteral("GH"));
    const int first = read.fieldIndex(SignInTimeField);
    const int latest = read.fieldIndex(LatestSwipeField);
    if (gh < 0 || first < 0 || latest < 0)
        throw StationError(QStringLiteral("数据集“%1”缺少 GH、%2 或 %3 字段")
                               .arg(read.name(), SignInTimeField, LatestSwipeField));
    KeyIndex keys(expected.recordCount());
    // The expected row of each key id; a number registered twice keeps its first row.
    std::vector<int> rowOf;
    rowOf.reserve(size_t(expected.recordCount()));
    for (int r = 0; r < expected.recordCount(); ++r) {
        const int id = keys.insert(RowTable::withoutTrailingBlanks(expected.text(r, ex.gh)));
        if (id >= int(rowOf.size()))
            rowOf.push_back(r);
    }
    RowTable out(QStringLiteral("ads_Result"));
    out.setDateTimesAsText(read.dateTimesAsText());
    out.createInMemory(arrivedFields() << RowTable::Field { LatestSwipeField, 0 });
    for (int r = 0; r < read.recordCount(); ++r) {
        const int id = keys.find(RowTable::withoutTrailingBlanks(read.text(r, gh)));
        if (id < 0)
            continue; // not expected: never counted
        const int e = rowOf[size_t(id)];
        // Without an employee row (no name from the register's join) nobody is counted, as the
        // full read's join with the employees finds nobody.
        if (expected.value(e, ex.name).isNull())
            continue;
        out.appendValues({ expected.value(e, ex.name), expected.value(e, ex.gh),
            expected.value(e, ex.department), read.value(r, first), read.value(r, latest) });
    }
    return out;
}

TallyResult AttendanceTally::runSince(Connection& connection, const RowTable& expected,
    const RowTable& leave, const QString& deviceList, const QDateTime& start, const QDateTime& end,
    const RowTable& base, const QDateTime& since, RowTable* fresh)
{
    RowTable read(QStringLiteral("recent"));
    const QDateTime from = since > start ? since : start;
    const QVariantList devices = deviceValues(deviceList);
    if (devices.isEmpty()) {
        read.createInMemory(
            { { QStringLiteral("GH"), 20 }, { SignInTimeField, 0 }, { LatestSwipeField, 0 } });
    } else {
        read.setDateTimesAsText(true);
        QVariantList values = devices;
        values << from << Connection::upTo(end);
        if (!OpenSql(connection, read, recentSwipesQuery(int(devices.size())), values))
            throw JobFailed::from(connection);
    }
    TallyResult result;
    result.swipers = SwiperMerge::merged(base, expectedSwipers(read, expected));
    compute(expected, leave, result);
    if (fresh)
        *fresh = std::move(read);
    return result;
}
