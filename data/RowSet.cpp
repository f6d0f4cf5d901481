// A client-side table with a current row, filled from a query or built in memory.
#include "data/RowSet.h"

#include "data/StationError.h"

#include <QSqlQuery>
#include <algorithm>
#include <utility>

RowSet::RowSet(const QString& name, QObject* parent)
    : QObject(parent)
    , m_table(name)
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
        emit currentRowChanged(m_table.currentRow());
    }
}

void RowSet::movedFrom(int row)
{
    if (m_table.currentRow() != row && m_suspended == 0)
        emit currentRowChanged(m_table.currentRow());
}

void RowSet::movedAnyway()
{
    if (m_suspended == 0)
        emit currentRowChanged(m_table.currentRow());
}

void RowSet::close()
{
    beginReset();
    m_table.close();
    endReset();
}

bool RowSet::openFrom(QSqlQuery& query, QString* error)
{
    RowTable loaded(m_table.name());
    if (!loaded.openFrom(query, error))
        return false;
    beginReset();
    m_table.exchange(loaded);
    endReset();
    return true;
}

void RowSet::createInMemory(const QList<Field>& fields)
{
    beginReset();
    m_table.createInMemory(fields);
    endReset();
}

void RowSet::assign(const RowSet& other)
{
    beginReset();
    m_table.assign(other.m_table);
    endReset();
}

void RowSet::take(RowTable& other)
{
    beginReset();
    m_table.exchange(other);
    endReset();
}

void RowSet::first()
{
    const int was = m_table.currentRow();
    m_table.first();
    movedFrom(was);
}

void RowSet::last()
{
    const int was = m_table.currentRow();
    m_table.last();
    movedFrom(was);
}

void RowSet::next()
{
    const int was = m_table.currentRow();
    m_table.next();
    movedFrom(was);
}

void RowSet::setCurrentRow(int row)
{
    const int was = m_table.currentRow();
    m_table.setCurrentRow(row);
    movedFrom(was);
}

void RowSet::setFieldText(const QString& name, const QString& text)
{
    setValue(m_table.currentRow(), m_table.writableField(name), text);
}

void RowSet::setValue(int row, int column, const QVariant& value)
{
    if (m_table.setValue(row, column, value) && m_suspended == 0)
        emit valueChanged(row, column);
}

bool RowSet::locate(const QString& field, const QString& value)
{
    const int was = m_table.currentRow();
    const bool found = m_table.locate(field, value);
    movedFrom(was);
    return found;
}

void RowSet::append()
{
    m_table.requireOpen("添加记录");
    insertRow(m_table.recordCount());
}

void RowSet::appendValues(std::vector<QVariant> values)
{
    m_table.requireOpen("添加记录");
    const int row = m_table.recordCount();
    if (m_suspended == 0)
        emit rowAboutToBeInserted(row);
    m_table.appendValues(std::move(values));
    if (m_suspended == 0)
        emit rowInserted(row);
    movedAnyway();
}

void RowSet::post()
{
    m_table.requireOpen("提交");
}

void RowSet::insertRow(int row)
{
    m_table.requireOpen("添加记录");
    const int at = std::clamp(row, 0, m_table.recordCount());
    if (m_suspended == 0)
        emit rowAboutToBeInserted(at);
    m_table.insertRow(at);
    if (m_suspended == 0)
        emit rowInserted(at);
    movedAnyway();
}

void RowSet::deleteRow(int row)
{
    m_table.requireOpen("删除记录");
    if (row < 0 || row >= m_table.recordCount())
        return;
    if (m_suspended == 0)
        emit rowAboutToBeRemoved(row);
    m_table.deleteRow(row);
    if (m_suspended == 0)
        emit rowRemoved(row);
    movedAnyway();
}

void RowSet::sort(const QString& fieldList)
{
    // An unknown field is refused before the views are told anything.
    m_table.sortColumns(fieldList);
    beginReset();
    m_table.sort(fieldList);
    endReset();
}

RowSet::Bookmark RowSet::bookmark() const
{
    m_table.requireOpen("取书签");
    return Bookmark { m_table.currentRow() };
}

bool RowSet::bookmarkValid(const Bookmark& mark) const
{
    return m_table.isOpen() && mark.row >= 0 && mark.row < m_table.recordCount();
}

void RowSet::gotoBookmark(const Bookmark& mark)
{
    if (!bookmarkValid(mark))
        throw StationError(QStringLiteral("数据集“%1”的书签已失效").arg(m_table.name()));
    setCurrentRow(mark.row);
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
        emit currentRowChanged(m_table.currentRow());
    }
}
