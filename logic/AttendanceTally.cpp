// The attendance tally: who of the expected people arrived, who is away and who is missing.
#include "logic/AttendanceTally.h"

#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/StationError.h"
#include "logic/FormatAbsentLine.h"
#include "logic/KeyIndex.h"
#include "logic/PersonName.h"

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

QString AttendanceTally::signInQuery(int deviceCount)
{
    QStringList marks;
    for (int i = 0; i < deviceCount; ++i)
        marks << QStringLiteral("?");
    // The window's swipes at the readers are gathered once and grouped by number to the first
    // time on the server, so one row per person comes to the station instead of every swipe;
    // the employees are then joined by number. One statement for every engine: of the shapes
    // measured (bench/bench_tally_engines) it was the quickest on PostgreSQL and the TDS
    // server, and near the quickest on SQLite.
    return QStringLiteral("select e.GH as gh, e.XM as name, e.BMMC as BMMC, w.QDSJ as QDSJ "
                          "from T_GLZX_YGWH e "
                          "join (select s.GH as GH, min(s.SKSJ) as QDSJ from T_KQ_SJCJ s "
                          "where s.SBDZ in (%1) and s.SKSJ between ? and ? group by s.GH) w "
                          "on w.GH = e.GH "
                          "order by e.BMMC, e.GH")
        .arg(marks.join(QStringLiteral(", ")));
}

bool AttendanceTally::loadSwipers(Connection& connection, RowTable& swipers,
    const QVariantList& devices, const QDateTime& start, const QDateTime& end)
{
    if (devices.isEmpty()) {
        // No reader can be asked: nobody has swiped at one.
        swipers.createInMemory(arrivedFields());
        return true;
    }
    QVariantList values = devices;
    values << start << end;
    return OpenSql(connection, swipers, signInQuery(int(devices.size())), values);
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

std::unique_ptr<TallyResult> AttendanceTally::run(Connection& connection, const RowTable& expected,
    const RowTable& leave, const QString& deviceList, const QDateTime& start, const QDateTime& end)
{
    try {
        auto result = std::make_unique<TallyResult>();
        if (!loadSwipers(connection, result->swipers, deviceValues(deviceList), start, end))
            return nullptr;
        compute(expected, leave, *result);
        return result;
    } catch (const std::exception&) {
        // A set without the person fields: the tally says nothing, the board shows it stale.
    }
    return nullptr;
}
