// A client-side table with a current row, filled from a query or built in memory.
#include "data/RowSet.h"

#include "data/DateTimeText.h"
#include "data/Gbk.h"
#include "data/OdbcRowReader.h"
#include "data/StationError.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <iterator>

namespace {

QVariant carriedValue(const QVariant& v)
{
    if (v.isNull())
        return QVariant();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v;
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QByteArray:
        return RowSet::withoutTrailingBlanks(QString::fromUtf8(v.toByteArray()));
    default:
        return RowSet::withoutTrailingBlanks(v.toString());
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

RowSet::RowSet(const QString& name, QObject* parent)
    : QObject(parent)
    , m_name(name)
{
}

void RowSet::beginReset()
{
    if (m_suspended == 0)
        emit aboutToReset();
}

void RowSet::endReset()
{
    if (m_suspended == 0) {
        emit resetDone();
        emit currentRowChanged(m_current);
    }
}

void RowSet::moveTo(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    if (m_suspended == 0)
        emit currentRowChanged(m_current);
}

void RowSet::requireOpen(const char* operation) const
{
    if (!m_open)
        throw StationError(QStringLiteral("数据集“%1”未打开，不能%2")
                               .arg(m_name.isEmpty() ? QStringLiteral("?") : m_name,
                                   QString::fromUtf8(operation)));
}

int RowSet::requireField(const QString& name) const
{
    requireOpen("读取字段");
    const int i = fieldIndex(name);
    if (i < 0)
        throw StationError(QStringLiteral("数据集“%1”中没有字段“%2”").arg(m_name, name));
    return i;
}

void RowSet::close()
{
    beginReset();
    m_open = false;
    m_fields.clear();
    m_cells.clear();
    m_order.clear();
    m_current = -1;
    m_eof = true;
    m_sortFields.clear();
    endReset();
}

QString RowSet::withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return end == text.size() ? text : text.left(end);
}

bool RowSet::openFrom(QSqlQuery& query, QString* error)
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
    OdbcRowReader odbc(query);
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
                cells.push_back(carriedValue(row.value(i)));
        } else {
            for (int i = 0; i < n; ++i)
                cells.push_back(carriedValue(query.value(i)));
        }
    }
    beginReset();
    m_fields = fields;
    m_cells = std::move(cells);
    m_order = std::move(orders);
    m_nextOrder = m_order.size();
    m_open = true;
    m_sortFields.clear();
    m_current = m_order.empty() ? -1 : 0;
    m_eof = m_order.empty();
    endReset();
    return true;
}

void RowSet::createInMemory(const QList<Field>& fields)
{
    beginReset();
    m_fields = fields;
    m_cells.clear();
    m_order.clear();
    m_nextOrder = 0;
    m_open = true;
    m_sortFields.clear();
    m_current = -1;
    m_eof = true;
    endReset();
}

void RowSet::assign(const RowSet& other)
{
    beginReset();
    m_open = other.m_open;
    m_fields = other.m_fields;
    m_cells = other.m_cells;
    m_order = other.m_order;
    m_nextOrder = other.m_nextOrder;
    m_sortFields = other.m_sortFields;
    m_current = m_order.empty() ? -1 : 0;
    m_eof = m_order.empty();
    endReset();
}

void RowSet::take(RowSet& other)
{
    beginReset();
    m_open = other.m_open;
    std::swap(m_fields, other.m_fields);
    std::swap(m_cells, other.m_cells);
    std::swap(m_order, other.m_order);
    m_nextOrder = other.m_nextOrder;
    std::swap(m_sortFields, other.m_sortFields);
    m_current = m_order.empty() ? -1 : 0;
    m_eof = m_order.empty();
    endReset();
    other.m_open = false;
    other.m_current = -1;
    other.m_eof = true;
}

void RowSet::first()
{
    requireOpen("移到首行");
    moveTo(m_order.empty() ? -1 : 0);
    m_eof = m_order.empty();
}

void RowSet::last()
{
    requireOpen("移到末行");
    moveTo(rowCount() - 1);
    m_eof = m_order.empty();
}

void RowSet::next()
{
    requireOpen("移到下一行");
    if (m_current + 1 < rowCount()) {
        moveTo(m_current + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
}

bool RowSet::eof() const
{
    requireOpen("判断是否到末尾");
    return m_eof;
}

bool RowSet::isEmpty() const
{
    return m_order.empty();
}

void RowSet::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    moveTo(row);
    m_eof = false;
}

int RowSet::recordCount() const
{
    requireOpen("统计记录数");
    return rowCount();
}

int RowSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int RowSet::fieldSize(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields.at(column).size : 0;
}

QString RowSet::fieldText(const QString& name) const
{
    const int col = requireField(name);
    return m_current < 0 ? QString() : textOf(cell(m_current, col));
}

QDateTime RowSet::fieldDateTime(const QString& name) const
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

void RowSet::setFieldText(const QString& name, const QString& text)
{
    const int col = requireField(name);
    if (m_current < 0)
        throw StationError(QStringLiteral("数据集“%1”没有当前行，不能写入字段").arg(m_name));
    setValue(m_current, col, text);
}

QVariant RowSet::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_fields.size())
        return {};
    return cell(row, column);
}

QString RowSet::text(int row, int column) const
{
    return textOf(value(row, column));
}

void RowSet::setValue(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_fields.size())
        return;
    cell(row, column) = value;
    if (m_suspended == 0)
        emit valueChanged(row, column);
}

bool RowSet::locate(const QString& field, const QString& value)
{
    const int col = requireField(field);
    for (int i = 0; i < rowCount(); ++i) {
        if (textOf(cell(i, col)) == value) {
            moveTo(i);
            m_eof = false;
            return true;
        }
    }
    return false;
}

void RowSet::insertCells(int row, std::vector<QVariant> values)
{
    values.resize(size_t(m_fields.size()));
    if (m_suspended == 0)
        emit rowAboutToBeInserted(row);
    const size_t at = size_t(row) * size_t(m_fields.size());
    m_cells.insert(m_cells.begin() + qsizetype(at), std::make_move_iterator(values.begin()),
        std::make_move_iterator(values.end()));
    m_order.insert(m_order.begin() + row, m_nextOrder++);
    if (m_suspended == 0)
        emit rowInserted(row);
    m_current = -2; // force the notification below
    moveTo(row);
    m_eof = false;
}

void RowSet::append()
{
    insertRow(rowCount());
}

void RowSet::appendValues(std::vector<QVariant> values)
{
    requireOpen("添加记录");
    insertCells(rowCount(), std::move(values));
}

void RowSet::post()
{
    requireOpen("提交");
}

void RowSet::insertRow(int row)
{
    requireOpen("添加记录");
    insertCells(std::clamp(row, 0, rowCount()), {});
}

void RowSet::deleteRow(int row)
{
    requireOpen("删除记录");
    if (row < 0 || row >= rowCount())
        return;
    if (m_suspended == 0)
        emit rowAboutToBeRemoved(row);
    const size_t at = size_t(row) * size_t(m_fields.size());
    m_cells.erase(
        m_cells.begin() + qsizetype(at), m_cells.begin() + qsizetype(at + size_t(m_fields.size())));
    m_order.erase(m_order.begin() + row);
    if (m_suspended == 0)
        emit rowRemoved(row);
    const int next = m_order.empty() ? -1 : std::min(row, rowCount() - 1);
    m_current = -2;
    moveTo(next);
    m_eof = m_order.empty();
}

void RowSet::sort(const QString& fieldList)
{
    requireOpen("排序");
    QList<int> columns;
    const QStringList names = fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& name : names)
        columns.append(requireField(name.trimmed()));

    const quint64 currentOrder = m_current >= 0 ? m_order[size_t(m_current)] : 0;
    beginReset();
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
    m_sortFields = names.isEmpty() ? QString() : fieldList;
    if (m_current >= 0) {
        for (int i = 0; i < rows; ++i) {
            if (m_order[size_t(i)] == currentOrder) {
                m_current = i;
                break;
            }
        }
    }
    endReset();
}

RowSet::Bookmark RowSet::bookmark() const
{
    requireOpen("取书签");
    return Bookmark { m_current };
}

bool RowSet::bookmarkValid(const Bookmark& mark) const
{
    return m_open && mark.row >= 0 && mark.row < rowCount();
}

void RowSet::gotoBookmark(const Bookmark& mark)
{
    if (!bookmarkValid(mark))
        throw StationError(QStringLiteral("数据集“%1”的书签已失效").arg(m_name));
    moveTo(mark.row);
    m_eof = false;
}

void RowSet::freeBookmark(Bookmark& mark)
{
    mark.row = -1;
}

void RowSet::disableControls()
{
    if (m_suspended == 0)
        emit aboutToReset();
    ++m_suspended;
}

void RowSet::enableControls()
{
    if (m_suspended == 0)
        return;
    if (--m_suspended == 0) {
        emit resetDone();
        emit currentRowChanged(m_current);
    }
}
