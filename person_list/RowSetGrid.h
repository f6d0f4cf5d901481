// A grid bound to a row set through its view binding: follows the set's current row both ways,
// marks the current row, edits the set in place and sorts its own view by a column title.
#pragma once

#include "data/RowSetModel.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QTableView>

class QSortFilterProxyModel;

class PersonNameDelegate;
class RowMarkerHeader;

class RowSetGrid : public QTableView
{
    Q_OBJECT

public:
    explicit RowSetGrid(QWidget* parent = nullptr);

    // Binds the grid. For a RowSetModel the grid shows the set's current row and moves it;
    // any other model is shown as a plain table. A click on a column title sorts what the
    // grid shows through a proxy of its own (model()); the set keeps its order. Every binding
    // starts in the set's order.
    void setModel(QAbstractItemModel* model) override;
    RowSetModel* source() const { return m_source; }
    // Columns to add after the set's own at the next binding to a RowSetModel: a proxy whose
    // rows are the set's rows (its source is set to the bound view), and the role by which its
    // cells sort (the added columns may sort by something else than their text). Null: the
    // set's columns alone, sorted by their text. The grid does not own it.
    void setAddedColumns(QAbstractProxyModel* columns, int sortRole = Qt::DisplayRole);
    QAbstractProxyModel* addedColumns() const { return m_added; }

    // The grid's row of a set row and back; -1 for none. Equal while unsorted.
    int viewRow(int setRow) const;
    int setRow(int viewRow) const;
    // Back to the set's order, with no column marked as sorted.
    void clearSort();
    // The set rows of the rows selected (whole rows, several at once with Ctrl and Shift), in
    // the order the grid shows them.
    QList<int> selectedSetRows() const;

    // Column widths by field name (the added columns by their titles), applied whenever the
    // model or its rows are replaced.
    void setColumnWidths(const QHash<QString, int>& widthsByField);
    // The width that shows every column: the row marker, the columns, the scroll bar and the
    // frame.
    int widthForAllColumns() const;
    RowMarkerHeader* rowMarker() const { return m_marker; }

    // The editing actions of the keys, on the bound set in memory only. Each returns whether
    // the set changed.
    bool insertRecord(); // Insert: a new row before the current one
    bool appendRecord(); // Down on the last row: a new row at the end
    bool deleteRecord(); // Ctrl+Delete: removes the current row after the question

    static QString deleteQuestion() { return QStringLiteral("删除记录吗？"); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A click on a selected row edits only the cell that was already current, as before rows
    // were selected whole.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // A move without a key or a click (setCurrentIndex) selects that row alone, whatever
    // modifier keys happen to be down.
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void unbind();
    void followSetRow(int row);
    void applyColumnWidths();
    bool lastRowIsBlank() const;
    // A row of the set as the sort proxy's source sees it.
    QModelIndex sortSourceIndex(int setRow) const;

    RowMarkerHeader* m_marker = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    QPointer<QAbstractProxyModel> m_added;
    int m_addedSortRole = Qt::DisplayRole;
    // The added columns are in the bound chain.
    bool m_addedBound = false;
    PersonNameDelegate* m_nameDelegate = nullptr;
    QPointer<RowSetModel> m_source;
    QList<QMetaObject::Connection> m_links;
    QHash<QString, int> m_widths;
    // The current cell when the mouse went down.
    QPersistentModelIndex m_currentAtPress;
    // Set while the grid itself moves to the set's row, so the move is not sent back.
    bool m_following = false;
    // Set while the set moves to the grid's current row, so the selection is left alone.
    bool m_fromView = false;
    // Above zero while the model inserts, removes or resets rows: the view's current index
    // moves on its own then and must not move the set.
    int m_changing = 0;
};
