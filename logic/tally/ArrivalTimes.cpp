// The first swipe times that an arrived set carries, read row by row, and their texts.
#include "logic/tally/ArrivalTimes.h"

#include "data/RowTable.h"
#include "logic/tally/AttendanceTally.h"
#include "logic/tally/Lateness.h"

namespace ArrivalTimes {

QString field()
{
    return AttendanceTally::SignInTimeField;
}

bool carriesTimes(const RowTable& table)
{
    return table.isOpen() && table.hasField(field());
}

StoredTime fromValue(const QVariant& value)
{
    return StoredTime::fromValue(value);
}

QList<StoredTime> all(const RowTable& table)
{
    QList<StoredTime> times;
    const int column = table.isOpen() ? table.fieldIndex(field()) : -1;
    if (column < 0)
        return times;
    times.reserve(table.recordCount());
    for (int row = 0; row < table.recordCount(); ++row)
        times << fromValue(table.value(row, column));
    return times;
}

QString timeText(const StoredTime& time)
{
    return time.timeText();
}

QString timeTextField()
{
    return QStringLiteral("QDSJ_TEXT");
}

QString lateField()
{
    return QStringLiteral("CDFZ");
}

QStringList exportColumns(const QStringList& gridColumns)
{
    return QStringList(gridColumns) << timeTextField() << lateField();
}

RowTable withTimeColumns(const RowTable& table, const QDateTime& meetingStart)
{
    if (!carriesTimes(table))
        return table;
    RowTable copy(table.name());
    // Eight bytes hold "08:27:05"; the minutes of a day and more fit in eight digits.
    copy.createInMemory(table.fields()
        << RowTable::Field { timeTextField(), 8 } << RowTable::Field { lateField(), 8 });
    const int fields = table.fieldCount();
    const QList<StoredTime> times = all(table);
    const StoredTime start(meetingStart);
    for (int row = 0; row < table.recordCount(); ++row) {
        std::vector<QVariant> values;
        values.reserve(size_t(fields) + 2);
        for (int c = 0; c < fields; ++c)
            values.push_back(table.value(row, c));
        const StoredTime& time = times[row];
        values.push_back(timeText(time));
        values.push_back(Lateness::minutesText(start, time));
        copy.appendValues(std::move(values));
    }
    if (table.currentRow() >= 0)
        copy.setCurrentRow(table.currentRow());
    return copy;
}

} // namespace ArrivalTimes
