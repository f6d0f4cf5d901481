// The arrived list's two columns after the grid's own: first swipe time and minutes late.
#include "person_list/ArrivalColumns.h"

#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/Lateness.h"

ArrivalColumns::ArrivalColumns(QObject* parent)
    : QIdentityProxyModel(parent)
{
}

void ArrivalColumns::setMeetingStart(const QDateTime& start)
{
    if (start == m_start)
        return;
    m_start = start;
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, lateColumn()), index(rows - 1, lateColumn()));
}

int ArrivalColumns::sourceColumns() const
{
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

int ArrivalColumns::timeColumn() const
{
    return sourceModel() ? sourceColumns() : -1;
}

int ArrivalColumns::lateColumn() const
{
    return sourceModel() ? sourceColumns() + 1 : -1;
}

int ArrivalColumns::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceColumns() + 2;
}

QModelIndex ArrivalColumns::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    if (column >= sourceColumns())
        return createIndex(row, column);
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex ArrivalColumns::parent(const QModelIndex&) const
{
    return {}; // a flat table
}

QModelIndex ArrivalColumns::sibling(int row, int column, const QModelIndex&) const
{
    return index(row, column);
}

bool ArrivalColumns::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && rowCount() > 0;
}

QModelIndex ArrivalColumns::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.column() >= sourceColumns())
        return {};
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

void ArrivalColumns::setSourceModel(QAbstractItemModel* source)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    m_timesRead = false;
    QIdentityProxyModel::setSourceModel(source);
    if (!source)
        return;
    const auto forget = [this] { m_timesRead = false; };
    connect(source, &QAbstractItemModel::modelReset, this, forget);
    connect(source, &QAbstractItemModel::layoutChanged, this, forget);
    connect(source, &QAbstractItemModel::rowsInserted, this, forget);
    connect(source, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(source, &QAbstractItemModel::rowsMoved, this, forget);
    connect(source, &QAbstractItemModel::dataChanged, this, forget);
}

StoredTime ArrivalColumns::timeOf(int row) const
{
    if (!m_timesRead) {
        const auto* rows = qobject_cast<const RowSetModel*>(sourceModel());
        const RowSet* set = rows ? rows->rowSet() : nullptr;
        m_times = set ? ArrivalTimes::all(set->table()) : QList<StoredTime>();
        m_timesRead = true;
    }
    return m_times.value(row);
}

QVariant ArrivalColumns::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (column < sourceColumns()) {
        if (role == SortRole)
            return QIdentityProxyModel::data(index, Qt::DisplayRole);
        return QIdentityProxyModel::data(index, role);
    }
    if (role == Qt::ToolTipRole)
        return QIdentityProxyModel::data(this->index(index.row(), 0), role);
    const StoredTime time = timeOf(index.row());
    const bool isTime = column == timeColumn();
    switch (role) {
    case Qt::DisplayRole:
        return isTime ? ArrivalTimes::timeText(time) : Lateness::minutesText(m_start, time);
    case SortRole:
        if (isTime)
            return time.isValid() ? QVariant(time.msecs()) : QVariant();
        return Lateness::minutesLate(m_start, time);
    case Qt::TextAlignmentRole:
        return int((isTime ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ArrivalColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= sourceColumns() && section < columnCount()) {
        if (role == Qt::DisplayRole)
            return section == timeColumn() ? timeTitle() : lateTitle();
        if (role == Qt::ToolTipRole)
            return section == timeColumn() ? QStringLiteral("在签到时间段内第一次刷卡的时间")
                                           : QStringLiteral("晚于会议开始时间的分钟数");
        return {};
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags ArrivalColumns::flags(const QModelIndex& index) const
{
    if (index.isValid() && index.column() >= sourceColumns())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QIdentityProxyModel::flags(index);
}

bool ArrivalColumns::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.isValid() && index.column() >= sourceColumns())
        return false;
    return QIdentityProxyModel::setData(index, value, role);
}
