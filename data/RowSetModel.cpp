// View binding: a table model over a row set, showing the columns a view asks for.
#include "data/RowSetModel.h"

#include "data/Gbk.h"
#include "data/RowSet.h"

RowSetModel::RowSetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void RowSetModel::setRowSet(RowSet* rowSet)
{
    if (rowSet == m_rowSet)
        return;
    beginResetModel();
    if (m_rowSet)
        disconnect(m_rowSet, nullptr, this, nullptr);
    m_rowSet = rowSet;
    connectRowSet();
    endResetModel();
    emit currentRowChanged(currentRow());
}

void RowSetModel::connectRowSet()
{
    if (!m_rowSet)
        return;
    connect(m_rowSet, &RowSet::aboutToReset, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    connect(m_rowSet, &RowSet::resetDone, this, [this] {
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
    });
    connect(m_rowSet, &RowSet::rowAboutToBeInserted, this,
        [this](int row) { beginInsertRows({}, row, row); });
    connect(m_rowSet, &RowSet::rowInserted, this, [this](int) { endInsertRows(); });
    connect(m_rowSet, &RowSet::rowAboutToBeRemoved, this,
        [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_rowSet, &RowSet::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(m_rowSet, &RowSet::valueChanged, this, [this](int row, int fieldCol) {
        for (int c = 0; c < m_columns.size(); ++c) {
            if (fieldColumn(c) == fieldCol) {
                const QModelIndex i = index(row, c);
                emit dataChanged(i, i, { Qt::DisplayRole, Qt::EditRole });
            }
        }
    });
    connect(m_rowSet, &RowSet::currentRowChanged, this, &RowSetModel::currentRowChanged);
    connect(m_rowSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_resetting = false;
        endResetModel();
    });
}

void RowSetModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int RowSetModel::fieldColumn(int column) const
{
    if (!m_rowSet || column < 0 || column >= m_columns.size())
        return -1;
    return m_rowSet->fieldIndex(m_columns.at(column).field);
}

int RowSetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rowSet || !m_rowSet->isOpen())
        return 0;
    return m_rowSet->recordCount();
}

int RowSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    if (role == Qt::ToolTipRole) {
        const QString note = rowNote(index.row());
        return note.isEmpty() ? QVariant() : QVariant(note);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int col = fieldColumn(index.column());
    if (col < 0)
        return QString();
    return m_rowSet->text(index.row(), col);
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::ToolTipRole) {
        const QString note = rowNote(section);
        return note.isEmpty() ? QVariant() : QVariant(note);
    }
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return {};
        return m_columns.at(section).title;
    }
    return {};
}

QString RowSetModel::rowNote(int row) const
{
    if (!m_rowNote || !m_rowSet || !m_rowSet->isOpen() || row < 0 || row >= rowCount())
        return {};
    return m_rowNote(*m_rowSet, row);
}

void RowSetModel::notesChanged()
{
    const int rows = rowCount();
    if (rows > 0) {
        emit headerDataChanged(Qt::Vertical, 0, rows - 1);
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1), { Qt::ToolTipRole });
    }
    emit rowNotesChanged();
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (fieldColumn(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RowSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    const int col = fieldColumn(index.column());
    if (col < 0)
        return false;
    const QString text = value.toString();
    const int size = m_rowSet->fieldSize(col);
    if (size > 0 && Gbk::byteLength(text) > size) {
        emit editRejected(
            QStringLiteral("“%1”最多只能输入 %2 个字节（一个汉字占两个字节），输入的内容未保存")
                .arg(m_columns.at(index.column()).title)
                .arg(size));
        return false;
    }
    m_rowSet->setValue(index.row(), col, text);
    return true;
}

bool RowSetModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || !m_rowSet || !m_rowSet->isOpen() || count < 1 || row < 0
        || row > rowCount())
        return false;
    for (int i = 0; i < count; ++i)
        m_rowSet->insertRow(row + i);
    return true;
}

bool RowSetModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || !m_rowSet || !m_rowSet->isOpen() || count < 1 || row < 0
        || row + count > rowCount())
        return false;
    for (int i = 0; i < count; ++i)
        m_rowSet->deleteRow(row);
    return true;
}

int RowSetModel::currentRow() const
{
    return m_rowSet && m_rowSet->isOpen() ? m_rowSet->currentRow() : -1;
}

void RowSetModel::setCurrentRow(int row)
{
    if (m_rowSet && m_rowSet->isOpen())
        m_rowSet->setCurrentRow(row);
}
