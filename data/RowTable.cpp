// A plain table of rows with a current row: what a query returns, held as a value any thread owns.
#include "data/RowTable.h"

#include "data/DateTimeText.h"
#include "data/Gbk.h"
#include "data/OdbcRowReader.h"
#include "data/StationError.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

QVariant carriedValue(const QVariant& v, bool dateTimesAsText)
{
    if (v.isNull())
        return QVariant();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        if (dateTimesAsText) {
            const QDateTime t = v.toDateTime();
            return t.time().msec() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                   : DateTimeText::stored(t);
        }
        return v;
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QByteArray:
        return RowTable::withoutTrailingBlanks(QString::fromUtf8(v.toByteArray()));
    default:
        return RowTable::withoutTrailingBlanks(v.toString());
    }
}

QString textOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return DateTimeText::format(v.toDateTime());
    return v.toString();
}

// Sort key of one value: date-times by their instant, everything else by GBK bytes.
QByteArray sortKey(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")).toLatin1();
    return Gbk::encode(v.toString());
}

} // namespace

RowTable::RowTable(const QString& name)
    : m_name(name)
{
}

void RowTable::requireOpen(const char* operation) const
{
    if (!m_open)
        throw StationError(QStringLiteral("数据集“%1”未打开，不能%2")
                               .arg(m_name.isEmpty() ? QStringLiteral("?") : m_name,
                                   QString::fromUtf8(operation)));
}

int RowTable::requireField(const QString& name) const
{
    requireOpen("读取字段");
    const int i = fieldIndex(name);
    if (i < 0)
        throw StationError(QStringLiteral("数据集“%1”中没有字段“%2”").arg(m_name, name));
    return i;
}

void RowTable::positionOnFirst()
{
    m_current = m_order.empty() ? -1 : 0;
    m_eof = m_order.empty();
}

void RowTable::close()
{
    m_open = false;
    m_fields.clear();
    m_cells.clear();
    m_order.clear();
    m_current = -1;
    m_eof = true;
    m_sortFields.clear();
}

QString RowTable::withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return end == text.size() ? text : text.left(end);
}

bool RowTable::openFrom(QSqlQuery& query, QString* error)
{
    QList<Field> fields;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        fields.append({ f.name(), f.length() > 0 ? f.length() : 0 });
    }
    std::vector<QVariant> cells;
    std::vector<quint64> orders;
    const int n = int(fields.size());
    // On ODBC every value is read from the statement itself, so each text comes back whole.
    OdbcRowReader odbc(query,
        m_dateTimesAsText ? OdbcRowReader::DateTimes::StoredText : OdbcRowReader::DateTimes::Local);
    QList<QVariant> row;
    while (query.next()) {
        orders.push_back(orders.size());
        if (odbc.active()) {
            QString readError;
            if (!odbc.readRow(&row, &readError)) {
                if (error)
                    *error = readError;
                return false;
            }
            for (int i = 0; i < n; ++i)
                cells.push_back(carriedValue(row.value(i), m_dateTimesAsText));
        } else {
            for (int i = 0; i < n; ++i)
                cells.push_back(carriedValue(query.value(i), m_dateTimesAsText));
        }
    }
    m_fields = fields;
    m_cells = std::move(cells);
    m_order = std::move(orders);
    m_nextOrder = m_order.size();
    m_open = true;
    m_sortFields.clear();
    positionOnFirst();
    return true;
}

void RowTable::createInMemory(const QList<Field>& fields)
{
    m_fields = fields;
    m_cells.clear();
    m_order.clear();
    m_nextOrder = 0;
    m_open = true;
    m_sortFields.clear();
    positionOnFirst();
}

void RowTable::assign(const RowTable& other)
{
    m_open = other.m_open;
    m_fields = other.m_fields;
    m_cells = other.m_cells;
    m_order = other.m_order;
    m_nextOrder = other.m_nextOrder;
    m_sortFields = other.m_sortFields;
    positionOnFirst();
}

void RowTable::exchange(RowTable& other)
{
    std::swap(m_open, other.m_open);
    std::swap(m_fields, other.m_fields);
    std::swap(m_cells, other.m_cells);
    std::swap(m_order, other.m_order);
    std::swap(m_nextOrder, other.m_nextOrder);
    std::swap(m_sortFields, other.m_sortFields);
    positionOnFirst();
    other.m_open = false;
    other.m_current = -1;
    other.m_eof = true;
}

void RowTable::first()
{
    requireOpen("移到首行");
    m_current = m_order.empty() ? -1 : 0;
    m_eof = m_order.empty();
}

void RowTable::last()
{
    requireOpen("移到末行");
    m_current = rowCount() - 1;
    m_eof = m_order.empty();
}

void RowTable::next()
{
    requireOpen("移到下一行");
    if (m_current + 1 < rowCount()) {
        ++m_current;
        m_eof = false;
    } else {
        m_eof = true;
    }
}

bool RowTable::eof() const
{
    requireOpen("判断是否到末尾");
    return m_eof;
}

void RowTable::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_current = row;
    m_eof = false;
}

int RowTable::recordCount() const
{
    requireOpen("统计记录数");
    return rowCount();
}

int RowTable::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int RowTable::fieldSize(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields.at(column).size : 0;
}

QString RowTable::fieldText(const QString& name) const
{
    const int col = requireField(name);
    return m_current < 0 ? QString() : textOf(cell(m_current, col));
}

QDateTime RowTable::fieldDateTime(const QString& name) const
{
    const int col = requireField(name);
    if (m_current < 0)
        return {};
    const QVariant& v = cell(m_current, col);
    if (v.isNull())
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    const QDateTime parsed = DateTimeText::parseStored(v.toString());
    if (!parsed.isValid())
        throw StationError(QStringLiteral("“%1”不是有效的日期时间").arg(v.toString()));
    return parsed;
}

int RowTable::writableField(const QString& name) const
{
    const int col = requireField(name);
    if (m_current < 0)
        throw StationError(QStringLiteral("数据集“%1”没有当前行，不能写入字段").arg(m_name));
    return col;
}

void RowTable::setFieldText(const QString& name, const QString& text)
{
    setValue(m_current, writableField(name), text);
}

QVariant RowTable::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_fields.size())
        return {};
    return cell(row, column);
}

QString RowTable::text(int row, int column) const
{
    return textOf(value(row, column));
}

bool RowTable::setValue(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_fields.size())
        return false;
    cell(row, column) = value;
    return true;
}

bool RowTable::locate(const QString& field, const QString& value)
{
    const int col = requireField(field);
    for (int i = 0; i < rowCount(); ++i) {
        if (textOf(cell(i, col)) == value) {
            m_current = i;
            m_eof = false;
            return true;
        }
    }
    return false;
}

void RowTable::insertCells(int row, std::vector<QVariant> values)
{
    values.resize(size_t(m_fields.size()));
    const size_t at = size_t(row) * size_t(m_fields.size());
    m_cells.insert(m_cells.begin() + qsizetype(at), std::make_move_iterator(values.begin()),
        std::make_move_iterator(values.end()));
    m_order.insert(m_order.begin() + row, m_nextOrder++);
    m_current = row;
    m_eof = false;
}

void RowTable::appendValues(std::vector<QVariant> values)
{
    requireOpen("添加记录");
    insertCells(rowCount(), std::move(values));
}

void RowTable::insertRow(int row)
{
    requireOpen("添加记录");
    insertCells(std::clamp(row, 0, rowCount()), {});
}

bool RowTable::deleteRow(int row)
{
    requireOpen("删除记录");
    if (row < 0 || row >= rowCount())
        return false;
    const size_t at = size_t(row) * size_t(m_fields.size());
    m_cells.erase(
        m_cells.begin() + qsizetype(at), m_cells.begin() + qsizetype(at + size_t(m_fields.size())));
    m_order.erase(m_order.begin() + row);
    m_current = m_order.empty() ? -1 : std::min(row, rowCount() - 1);
    m_eof = m_order.empty();
    return true;
}

QList<int> RowTable::sortColumns(const QString& fieldList) const
{
    requireOpen("排序");
    QList<int> columns;
    const QStringList names = fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& name : names)
        columns.append(requireField(name.trimmed()));
    return columns;
}

void RowTable::sort(const QString& fieldList)
{
    const QList<int> columns = sortColumns(fieldList);
    const quint64 currentOrder = m_current >= 0 ? m_order[size_t(m_current)] : 0;
    const int rows = rowCount();
    std::vector<int> permutation(static_cast<size_t>(rows), 0);
    for (int i = 0; i < rows; ++i)
        permutation[size_t(i)] = i;
    if (columns.isEmpty()) {
        std::sort(permutation.begin(), permutation.end(),
            [this](int a, int b) { return m_order[size_t(a)] < m_order[size_t(b)]; });
    } else {
        // Compute each key once; comparing GBK bytes keeps names that differ only in case apart.
        // Ties keep the order the rows arrived in, whatever order they had before.
        std::vector<std::vector<QByteArray>> keys(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            keys[size_t(r)].reserve(size_t(columns.size()));
            for (int col : columns)
                keys[size_t(r)].push_back(sortKey(cell(r, col)));
        }
        std::sort(permutation.begin(), permutation.end(), [&](int a, int b) {
            if (keys[size_t(a)] != keys[size_t(b)])
                return keys[size_t(a)] < keys[size_t(b)];
            return m_order[size_t(a)] < m_order[size_t(b)];
        });
    }
    const size_t width = size_t(m_fields.size());
    std::vector<QVariant> cells;
    cells.reserve(m_cells.size());
    std::vector<quint64> orders;
    orders.reserve(m_order.size());
    for (int from : permutation) {
        for (size_t k = 0; k < width; ++k)
            cells.push_back(std::move(m_cells[size_t(from) * width + k]));
        orders.push_back(m_order[size_t(from)]);
    }
    m_cells = std::move(cells);
    m_order = std::move(orders);
    m_sortFields = columns.isEmpty() ? QString() : fieldList;
    if (m_current >= 0) {
        for (int i = 0; i < rows; ++i) {
            if (m_order[size_t(i)] == currentOrder) {
                m_current = i;
                break;
            }
        }
    }
}
