// A grid bound to a row set through its view binding: follows the set's current row both ways,
// marks the current row, edits the set in place and sorts its own view by a column title.
#include "person_list/RowSetGrid.h"

#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "person_list/PersonNameDelegate.h"
#include "person_list/RowMarkerHeader.h"
#include "widgets/ErrorReport.h"
#include "widgets/MessageBox.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>

#include <algorithm>

RowSetGrid::RowSetGrid(QWidget* parent)
    : QTableView(parent)
{
    m_marker = new RowMarkerHeader(this);
    m_nameDelegate = new PersonNameDelegate(this);
    setVerticalHeader(m_marker);
    // Titles stay plain whichever column holds the current cell.
    horizontalHeader()->setHighlightSections(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Whole rows, several at once: a manual sign-in takes every selected person.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A click on a title sorts the grid's own view, a third click gives the set's order back.
    horizontalHeader()->setSortIndicatorClearable(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
}

void RowSetGrid::setModel(QAbstractItemModel* model)
{
    auto* rows = qobject_cast<RowSetModel*>(model);
    if (rows ? rows == m_source : model == this->model())
        return;
    unbind();
    // Every binding gets a proxy of its own, so it opens in the set's order; the set itself
    // is never sorted, the board and the export keep their order.
    QSortFilterProxyModel* oldSorted = m_sorted;
    m_sorted = nullptr;
    QAbstractItemModel* shown = model;
    if (m_added && m_addedBound)
        m_added->setSourceModel(nullptr);
    m_addedBound = false;
    if (rows) {
        m_sorted = new QSortFilterProxyModel(this);
        m_sorted->setSortLocaleAware(true);
        if (m_added) {
            m_added->setSourceModel(rows);
            m_addedBound = true;
            m_sorted->setSortRole(m_addedSortRole);
            m_sorted->setSourceModel(m_added);
        } else {
            m_sorted->setSourceModel(rows);
        }
        shown = m_sorted;
    }
    auto begin = [this] { ++m_changing; };
    auto end = [this] { m_changing = std::max(0, m_changing - 1); };
    // Connected before the view and its selection model connect, so the flag is up before
    // the selection model moves the current index for rows that go.
    if (shown) {
        m_links << connect(shown, &QAbstractItemModel::rowsAboutToBeInserted, this, begin)
                << connect(shown, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin)
                << connect(shown, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    }
    QItemSelectionModel* oldSelection = selectionModel();
    QTableView::setModel(shown);
    // The view makes a new selection model for every model and leaves the old one to us.
    if (oldSelection && oldSelection != selectionModel())
        delete oldSelection;
    delete oldSorted;
    // Connected after the view's, so they run once the view has taken in the change.
    if (shown) {
        m_links << connect(shown, &QAbstractItemModel::rowsInserted, this, end)
                << connect(shown, &QAbstractItemModel::rowsRemoved, this, end)
                << connect(shown, &QAbstractItemModel::modelReset, this, [this, end] {
                       end();
                       applyColumnWidths();
                   });
    }
    m_source = rows;
    if (m_source) {
        m_links << connect(
            m_source, &RowSetModel::currentRowChanged, this, &RowSetGrid::followSetRow);
        // The editor has closed by the time the box shows: the refusal is reported afterwards.
        m_links << connect(
            m_source, &RowSetModel::editRejected, this,
            [this](const QString& message) { ErrorReport::show(this, message); },
            Qt::QueuedConnection);
    }
    clearSort();
    applyColumnWidths();
    if (m_source)
        followSetRow(m_source->currentRow());
}

void RowSetGrid::setAddedColumns(QAbstractProxyModel* columns, int sortRole)
{
    m_added = columns;
    m_addedSortRole = sortRole;
}

QModelIndex RowSetGrid::sortSourceIndex(int setRow) const
{
    const QModelIndex row = m_source->index(setRow, 0);
    return m_addedBound && m_added ? m_added->mapFromSource(row) : row;
}

int RowSetGrid::viewRow(int setRow) const
{
    if (!m_source || !m_sorted || setRow < 0 || setRow >= m_source->rowCount())
        return -1;
    return m_sorted->mapFromSource(sortSourceIndex(setRow)).row();
}

int RowSetGrid::setRow(int viewRow) const
{
    if (!m_source || !m_sorted || viewRow < 0 || viewRow >= m_sorted->rowCount())
        return -1;
    const QModelIndex shown = m_sorted->mapToSource(m_sorted->index(viewRow, 0));
    return m_addedBound && m_added ? m_added->mapToSource(shown).row() : shown.row();
}

void RowSetGrid::clearSort()
{
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    if (m_sorted)
        m_sorted->sort(-1);
}

QList<int> RowSetGrid::selectedSetRows() const
{
    QList<int> shown;
    if (const QItemSelectionModel* selection = selectionModel()) {
        for (const QModelIndex& index : selection->selectedIndexes()) {
            if (!shown.contains(index.row()))
                shown << index.row();
        }
    }
    std::sort(shown.begin(), shown.end());
    QList<int> rows;
    for (const int row : std::as_const(shown)) {
        const int set = m_source ? setRow(row) : row;
        if (set >= 0)
            rows << set;
    }
    return rows;
}

void RowSetGrid::unbind()
{
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_changing = 0;
    m_source = nullptr;
}

void RowSetGrid::setColumnWidths(const QHash<QString, int>& widthsByField)
{
    m_widths = widthsByField;
    applyColumnWidths();
}

int RowSetGrid::widthForAllColumns() const
{
    int width = verticalHeader()->sizeHint().width() + verticalScrollBar()->sizeHint().width()
        + 2 * frameWidth();
    for (int c = 0; model() && c < model()->columnCount(); ++c)
        width += columnWidth(c);
    return width;
}

void RowSetGrid::applyColumnWidths()
{
    if (!m_source)
        return;
    const QList<RowSetModel::Column> columns = m_source->columns();
    for (int c = 0; c < columns.size(); ++c) {
        const bool isName
            = columns.at(c).field.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0;
        setItemDelegateForColumn(c, isName ? m_nameDelegate : nullptr);
        const auto width = m_widths.constFind(columns.at(c).field);
        if (width != m_widths.constEnd())
            setColumnWidth(c, *width);
    }
    const QAbstractItemModel* shown = model();
    for (int c = int(columns.size()); shown && c < shown->columnCount(); ++c) {
        setItemDelegateForColumn(c, nullptr);
        const auto width
            = m_widths.constFind(shown->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        if (width != m_widths.constEnd())
            setColumnWidth(c, *width);
    }
}

void RowSetGrid::followSetRow(int row)
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection || !model())
        return;
    m_following = true;
    const int shownRow = m_source ? viewRow(row) : row;
    if (m_fromView) {
        // The set follows the clerk's own move: the rows selected with it stay as they are.
    } else if (shownRow >= 0 && shownRow < model()->rowCount()) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex index = model()->index(shownRow, column);
        selection->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    } else {
        selection->clearCurrentIndex();
        selection->clearSelection();
    }
    m_following = false;
    m_marker->viewport()->update();
}

void RowSetGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    m_marker->viewport()->update();
    if (m_following || m_changing > 0 || !m_source || !current.isValid())
        return;
    const int row = setRow(current.row());
    if (row >= 0 && row != m_source->currentRow()) {
        m_fromView = true;
        m_source->setCurrentRow(row);
        m_fromView = false;
    }
}

bool RowSetGrid::lastRowIsBlank() const
{
    const RowSet* set = m_source ? m_source->rowSet() : nullptr;
    if (!set || !set->isOpen() || set->isEmpty())
        return false;
    const int last = set->recordCount() - 1;
    for (int c = 0; c < set->fieldCount(); ++c) {
        if (!set->text(last, c).isEmpty())
            return false;
    }
    return true;
}

bool RowSetGrid::insertRecord()
{
    if (!m_source)
        return false;
    return m_source->insertRows(std::max(0, m_source->currentRow()), 1);
}

bool RowSetGrid::appendRecord()
{
    // One blank row at the end is enough: Down on it adds no second one.
    if (!m_source || lastRowIsBlank())
        return false;
    return m_source->insertRows(m_source->rowCount(), 1);
}

bool RowSetGrid::deleteRecord()
{
    if (!m_source)
        return false;
    const int row = m_source->currentRow();
    if (row < 0 || row >= m_source->rowCount())
        return false;
    if (MessageBox::question(this, QStringLiteral("确认"), deleteQuestion(),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return false;
    return m_source->removeRows(row, 1);
}

void RowSetGrid::mousePressEvent(QMouseEvent* event)
{
    m_currentAtPress = currentIndex();
    QTableView::mousePressEvent(event);
}

bool RowSetGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == QAbstractItemView::SelectedClicked && index != m_currentAtPress)
        return false;
    return QTableView::edit(index, trigger, event);
}

QItemSelectionModel::SelectionFlags RowSetGrid::selectionCommand(
    const QModelIndex& index, const QEvent* event) const
{
    if (!event && index.isValid())
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTableView::selectionCommand(index, event);
}

void RowSetGrid::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (m_source && state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
            insertRecord();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
            deleteRecord();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Down && modifiers == Qt::NoModifier
            && viewRow(m_source->currentRow()) >= m_source->rowCount() - 1) {
            appendRecord();
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}
