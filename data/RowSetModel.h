// View binding: a table model over a row set, showing the columns a view asks for.
#pragma once

#include "data/RowSet.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include <functional>

class RowSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString field;
        QString title;
    };

    explicit RowSetModel(QObject* parent = nullptr);

    void setRowSet(RowSet* rowSet);
    RowSet* rowSet() const { return m_rowSet; }

    void setColumns(const QList<Column>& columns);

    // A note on a row (the vertical header's and the cells' tooltip role, which the grid's row
    // header draws beside its marker); empty for none.
    using RowNote = std::function<QString(const RowSet& set, int row)>;
    void setRowNote(const RowNote& note) { m_rowNote = note; }
    const RowNote& rowNoteFunction() const { return m_rowNote; }
    QString rowNote(int row) const;
    // Tells the views that the notes changed (and rowNotesChanged(), also with no rows).
    void notesChanged();
    QList<Column> columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // The row set's current row; -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    // The bound row set moved to another row (also after a reset).
    void currentRowChanged(int row);
    // An edit was refused; the text says why.
    void editRejected(const QString& message);
    // The rule of the row notes may give other notes now (notesChanged() was called).
    void rowNotesChanged();

private:
    int fieldColumn(int column) const;
    void connectRowSet();

    QPointer<RowSet> m_rowSet;
    QList<Column> m_columns;
    bool m_resetting = false;
    RowNote m_rowNote;
};
