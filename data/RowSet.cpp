// A client-side table with a current row, filled from a query or built in memory.
#include "RowSet.h"

#include "DateTimeText.h"
#include "Gbk.h"
#include "StationError.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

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
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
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
    m_rows.clear();
    m_current = -1;
    m_eof = true;
    m_sortFields.clear();
    endReset();
}

void RowSet::openFrom(QSqlQuery& query)
{
    QList<Field> fields;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        fields.append({f.name(), f.length() > 0 ? f.length() : 0});
    }
    std::vector<Row> rows;
    quint64 order = 0;
    const int n = int(fields.size());
    while (query.next()) {
        Row row;
        row.order = order++;
        row.values.reserve(n);
        for (int i = 0; i < n; ++i)
            row.values.push_back(carriedValue(query.value(i)));
        rows.push_back(std::move(row));
    }
    beginReset();
    m_fields = fields;
    m_rows = std::move(rows);
    m_nextOrder = order;
    m_open = true;
    m_sortFields.clear();
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    endReset();
}

void RowSet::createInMemory(const QList<Field>& fields)
{
    beginReset();
    m_fields = fields;
    m_rows.clear();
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
    m_rows = other.m_rows;
    m_nextOrder = other.m_nextOrder;
    m_sortFields = other.m_sortFields;
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    endReset();
}

void RowSet::first()
{
    requireOpen("移到首行");
    moveTo(m_rows.empty() ? -1 : 0);
    m_eof = m_rows.empty();
}

void RowSet::last()
{
    requireOpen("移到末行");
    moveTo(int(m_rows.size()) - 1);
    m_eof = m_rows.empty();
}

void RowSet::next()
{
    requireOpen("移到下一行");
    if (m_current + 1 < int(m_rows.size())) {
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
    return m_rows.empty();
}

void RowSet::setCurrentRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    moveTo(row);
    m_eof = false;
}

int RowSet::recordCount() const
{
    requireOpen("统计记录数");
    return int(m_rows.size());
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
    return m_current < 0 ? QString() : textOf(m_rows[m_current].values[col]);
}

QDateTime RowSet::fieldDateTime(const QString& name) const
{
    const int col = requireField(name);
    if (m_current < 0)
        return {};
    const QVariant& v = m_rows[m_current].values[col];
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
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[row].values[column];
}

QString RowSet::text(int row, int column) const
{
    return textOf(value(row, column));
}

void RowSet::setValue(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_fields.size())
        return;
    m_rows[row].values[column] = value;
    if (m_suspended == 0)
        emit valueChanged(row, column);
}

bool RowSet::locate(const QString& field, const QString& value)
{
    const int col = requireField(field);
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (textOf(m_rows[i].values[col]) == value) {
            moveTo(i);
            m_eof = false;
            return true;
        }
    }
    return false;
}

RowSet::Row RowSet::makeEmptyRow()
{
    Row row;
    row.order = m_nextOrder++;
    row.values.resize(m_fields.size());
    return row;
}

void RowSet::append()
{
    insertRow(int(m_rows.size()));
}

void RowSet::appendValues(std::vector<QVariant> values)
{
    requireOpen("添加记录");
    values.resize(m_fields.size());
    const int row = int(m_rows.size());
    if (m_suspended == 0)
        emit rowAboutToBeInserted(row);
    Row r;
    r.order = m_nextOrder++;
    r.values = std::move(values);
    m_rows.push_back(std::move(r));
    if (m_suspended == 0)
        emit rowInserted(row);
    m_current = -2;
    moveTo(row);
    m_eof = false;
}

void RowSet::post()
{
    requireOpen("提交");
}

void RowSet::insertRow(int row)
{
    requireOpen("添加记录");
    row = std::clamp(row, 0, int(m_rows.size()));
    if (m_suspended == 0)
        emit rowAboutToBeInserted(row);
    m_rows.insert(m_rows.begin() + row, makeEmptyRow());
    if (m_suspended == 0)
        emit rowInserted(row);
    m_current = -2; // force the notification below
    moveTo(row);
    m_eof = false;
}

void RowSet::deleteRow(int row)
{
    requireOpen("删除记录");
    if (row < 0 || row >= int(m_rows.size()))
        return;
    if (m_suspended == 0)
        emit rowAboutToBeRemoved(row);
    m_rows.erase(m_rows.begin() + row);
    if (m_suspended == 0)
        emit rowRemoved(row);
    const int next = m_rows.empty() ? -1 : std::min(row, int(m_rows.size()) - 1);
    m_current = -2;
    moveTo(next);
    m_eof = m_rows.empty();
}

void RowSet::sort(const QString& fieldList)
{
    requireOpen("排序");
    QList<int> columns;
    const QStringList names = fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& name : names)
        columns.append(requireField(name.trimmed()));

    const quint64 currentOrder = m_current >= 0 ? m_rows[m_current].order : 0;
    beginReset();
    if (columns.isEmpty()) {
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const Row& a, const Row& b) { return a.order < b.order; });
    } else {
        // Compute each key once; comparing GBK bytes keeps names that differ only in case apart.
        std::vector<std::pair<std::vector<QByteArray>, Row>> keyed;
        keyed.reserve(m_rows.size());
        for (Row& row : m_rows) {
            std::vector<QByteArray> key;
            key.reserve(columns.size());
            for (int c : columns)
                key.push_back(sortKey(row.values[c]));
            keyed.emplace_back(std::move(key), std::move(row));
        }
        // Ties keep the order the rows arrived in, whatever order they had before.
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            return a.second.order < b.second.order;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            m_rows[i] = std::move(keyed[i].second);
    }
    m_sortFields = names.isEmpty() ? QString() : fieldList;
    if (m_current >= 0) {
        for (int i = 0; i < int(m_rows.size()); ++i) {
            if (m_rows[i].order == currentOrder) {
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
    return Bookmark{m_current};
}

bool RowSet::bookmarkValid(const Bookmark& mark) const
{
    return m_open && mark.row >= 0 && mark.row < int(m_rows.size());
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
