// The attendance tally: who of the expected people arrived, who is away and who is missing.
#include "AttendanceTally.h"

#include "Connection.h"
#include "DB_Common.h"
#include "FormatAbsentLine.h"
#include "StationError.h"

#include <QHash>

#include <vector>

namespace {

struct PersonColumns
{
    int name = -1;
    int gh = -1;
    int department = -1;

    explicit PersonColumns(const RowSet& set)
        : name(set.fieldIndex(QStringLiteral("Name")))
        , gh(set.fieldIndex(QStringLiteral("GH")))
        , department(set.fieldIndex(QStringLiteral("BMMC")))
    {
        if (name < 0 || gh < 0 || department < 0)
            throw StationError(QStringLiteral("数据集“%1”缺少 Name、GH 或 BMMC 字段").arg(set.name()));
    }
};

} // namespace

QList<RowSet::Field> AttendanceTally::personFields()
{
    return {{QStringLiteral("Name"), 20}, {QStringLiteral("GH"), 20}, {QStringLiteral("BMMC"), 200}};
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

QString AttendanceTally::signInQuery(int deviceCount)
{
    QStringList marks;
    for (int i = 0; i < deviceCount; ++i)
        marks << QStringLiteral("?");
    // An IN sub-query: every engine plans it from the swipe-time index, unlike a correlated
    // EXISTS, which some walk once per employee.
    return QStringLiteral("select distinct e.GH as gh, e.XM as name, e.BMMC as BMMC "
                          "from T_GLZX_YGWH e "
                          "where e.GH in (select s.GH from T_KQ_SJCJ s "
                          "where s.SBDZ in (%1) and s.SKSJ between ? and ?) "
                          "order by e.BMMC, e.GH")
        .arg(marks.join(QStringLiteral(", ")));
}

bool AttendanceTally::loadSwipers(Connection& connection, RowSet& swipers,
                                  const QVariantList& devices, const QDateTime& start,
                                  const QDateTime& end)
{
    if (devices.isEmpty()) {
        // No reader can be asked: nobody has swiped at one.
        swipers.createInMemory(personFields());
        return true;
    }
    QVariantList values = devices;
    values << start << end;
    return OpenSql(connection, swipers, signInQuery(int(devices.size())), values);
}

void AttendanceTally::compute(const RowSet& expected, const RowSet& leave, TallyResult& result)
{
    const PersonColumns ex(expected);
    const PersonColumns sw(result.swipers);
    const PersonColumns lv(leave);

    // One table from employee number to a key id, and the state of each key in a small
    // array: every later step is one lookup or none, and the absent walk none at all.
    enum : uchar { Arrived = 1, Away = 2 };
    const int expectedRows = expected.recordCount();
    QHash<QString, int> keyIds;
    keyIds.reserve(expectedRows);
    std::vector<int> rowKey(static_cast<size_t>(expectedRows), 0);
    for (int r = 0; r < expectedRows; ++r) {
        int& id = keyIds[expected.text(r, ex.gh)];
        if (id == 0)
            id = int(keyIds.size());
        rowKey[size_t(r)] = id;
    }
    std::vector<uchar> state(size_t(keyIds.size()) + 1, 0);

    result.arrived.createInMemory(personFields());
    for (int r = 0; r < result.swipers.recordCount(); ++r) {
        const QString gh = result.swipers.text(r, sw.gh);
        const auto it = keyIds.constFind(gh);
        if (it == keyIds.cend() || (state[size_t(*it)] & Arrived))
            continue; // not expected, or already counted
        state[size_t(*it)] |= Arrived;
        result.arrived.appendValues({result.swipers.value(r, sw.name), gh,
                                     result.swipers.value(r, sw.department)});
    }

    result.leaveLines.clear();
    for (int r = 0; r < leave.recordCount(); ++r) {
        const auto it = keyIds.constFind(leave.text(r, lv.gh));
        bool arrived = false;
        if (it != keyIds.cend()) {
            arrived = state[size_t(*it)] & Arrived;
            state[size_t(*it)] |= Away;
        }
        if (!arrived)
            result.leaveLines << leave.text(r, lv.name) + QLatin1Char('/') + leave.text(r, lv.department);
    }

    result.absent.createInMemory(personFields());
    result.absentLines.clear();
    for (int r = 0; r < expectedRows; ++r) {
        if (state[size_t(rowKey[size_t(r)])] & (Arrived | Away))
            continue;
        const QString name = expected.text(r, ex.name);
        const QString department = expected.text(r, ex.department);
        result.absent.appendValues({name, expected.text(r, ex.gh), department});
        result.absentLines << FormatAbsentLine(name, department, AbsentLineGap);
    }
}

std::unique_ptr<TallyResult> AttendanceTally::run(Connection& connection, const RowSet& expected,
                                                  const RowSet& leave, const QString& deviceList,
                                                  const QDateTime& start, const QDateTime& end,
                                                  QString* error)
{
    try {
        auto result = std::make_unique<TallyResult>();
        if (!loadSwipers(connection, result->swipers, deviceValues(deviceList), start, end)) {
            if (error)
                *error = connection.lastError();
            return nullptr;
        }
        compute(expected, leave, *result);
        return result;
    } catch (const StationError& e) {
        if (error)
            *error = e.message();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
    }
    return nullptr;
}
