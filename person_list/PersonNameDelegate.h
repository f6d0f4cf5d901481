// Grid cells of the name column: an empty name shows as the employee number, marked unregistered.
#pragma once

#include <QStyledItemDelegate>

class PersonNameDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PersonNameDelegate(QObject* parent = nullptr);

    // The text a cell shows.
    QString shownText(const QModelIndex& index) const;

    // A shown number keeps the grid's type; too wide for its cell it is cut with "…" like any
    // cell, and its tip shows it whole.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

protected:
    // Only the painted text changes; editing starts from the cell's own (empty) value.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
