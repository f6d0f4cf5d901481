// The arrived list's two columns after the grid's own: each arrival's first swipe time
// (签到时间) and the minutes late (迟到) against the meeting's start.
#pragma once

#include "data/StoredTime.h"

#include <QDateTime>
#include <QIdentityProxyModel>

class RowSetModel;

// Shows a RowSetModel as it is, with two read-only columns added after its own. The values come
// from the first swipe time the rows carry (ArrivalTimes); the times and the minutes late answer
// SortRole as numbers (the time's milliseconds, the minutes), so a sort by them goes by time, not
// by text; the set's own columns answer it with their text.
class ArrivalColumns : public QIdentityProxyModel
{
    Q_OBJECT

public:
    static constexpr int SortRole = Qt::UserRole + 40;

    explicit ArrivalColumns(QObject* parent = nullptr);

    static QString timeTitle() { return QStringLiteral("签到时间"); }
    static QString lateTitle() { return QStringLiteral("迟到"); }

    // The meeting's start, against which the minutes late count; null: nobody is late.
    void setMeetingStart(const QDateTime& start);
    QDateTime meetingStart() const { return m_start; }

    // The column of the time and of the minutes late; -1 without a source.
    int timeColumn() const;
    int lateColumn() const;

    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void setSourceModel(QAbstractItemModel* source) override;

private:
    int sourceColumns() const;
    StoredTime timeOf(int row) const;

    QDateTime m_start;
    // The rows' times, read once from the set and again after any change of the source: a sort
    // by time asks for them many times per row.
    mutable QList<StoredTime> m_times;
    mutable bool m_timesRead = false;
};
