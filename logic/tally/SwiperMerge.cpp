// The swipers of a tally kept between refreshes: the board's order of them, and a read of the
// swipes since a moment merged into the swipers counted before.
#include "logic/tally/SwiperMerge.h"

#include "data/StationError.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/AttendanceTally.h"

#include <QHash>

namespace {

int requiredField(const RowTable& set, const QString& name)
{
    const int col = set.fieldIndex(name);
    if (col < 0)
        throw StationError(QStringLiteral("数据集“%1”缺少 %2 字段").arg(set.name(), name));
    return col;
}

} // namespace

void SwiperMerge::order(RowTable& swipers)
{
    if (swipers.isOpen())
        swipers.sort(Order);
}

RowTable SwiperMerge::merged(const RowTable& base, const RowTable& fresh)
{
    const int baseGh = requiredField(base, QStringLiteral("GH"));
    const int baseTime = requiredField(base, AttendanceTally::SignInTimeField);
    const int freshGh = requiredField(fresh, QStringLiteral("GH"));
    const int freshTime = requiredField(fresh, AttendanceTally::SignInTimeField);
    const QList<RowTable::Field> fields = base.fields();

    // The earliest first swipe time the base holds for each number; numbers are compared
    // without trailing blanks, as the server compares them.
    QHash<QString, QVariant> baseFirst;
    for (int r = 0; r < base.recordCount(); ++r) {
        const QString gh = RowTable::withoutTrailingBlanks(base.text(r, baseGh));
        const QVariant time = base.value(r, baseTime);
        const auto found = baseFirst.constFind(gh);
        if (found == baseFirst.constEnd()
            || ArrivalTimes::fromValue(time) < ArrivalTimes::fromValue(*found))
            baseFirst.insert(gh, time);
    }
    QHash<QString, bool> inFresh;
    for (int r = 0; r < fresh.recordCount(); ++r)
        inFresh.insert(RowTable::withoutTrailingBlanks(fresh.text(r, freshGh)), true);

    RowTable out(base.name());
    out.setDateTimesAsText(base.dateTimesAsText());
    out.createInMemory(fields);
    const int width = int(fields.size());
    for (int r = 0; r < base.recordCount(); ++r) {
        if (inFresh.contains(RowTable::withoutTrailingBlanks(base.text(r, baseGh))))
            continue; // taken from fresh below
        std::vector<QVariant> values;
        values.reserve(size_t(width));
        for (int c = 0; c < width; ++c)
            values.push_back(base.value(r, c));
        out.appendValues(std::move(values));
    }
    for (int r = 0; r < fresh.recordCount(); ++r) {
        std::vector<QVariant> values;
        values.reserve(size_t(width));
        for (const RowTable::Field& field : fields) {
            const int col = fresh.fieldIndex(field.name);
            values.push_back(col >= 0 ? fresh.value(r, col) : QVariant());
        }
        // A swipe stored late with a time before the counted first one moves it back.
        const auto before
            = baseFirst.constFind(RowTable::withoutTrailingBlanks(fresh.text(r, freshGh)));
        if (before != baseFirst.constEnd()
            && ArrivalTimes::fromValue(*before)
                < ArrivalTimes::fromValue(fresh.value(r, freshTime)))
            values[size_t(baseTime)] = *before;
        out.appendValues(std::move(values));
    }
    order(out);
    if (!out.isEmpty())
        out.first();
    return out;
}

QDateTime SwiperMerge::latest(const RowTable& swipers)
{
    int time = swipers.isOpen() ? swipers.fieldIndex(AttendanceTally::LatestSwipeField) : -1;
    if (time < 0 && swipers.isOpen())
        time = swipers.fieldIndex(AttendanceTally::SignInTimeField);
    StoredTime last;
    if (time < 0)
        return QDateTime();
    // Compared as stored numbers; one date-time is made, for the next read's bound.
    for (int r = 0; r < swipers.recordCount(); ++r) {
        const StoredTime t = ArrivalTimes::fromValue(swipers.value(r, time));
        if (t.isValid() && (!last.isValid() || t > last))
            last = t;
    }
    return last.toDateTime();
}
