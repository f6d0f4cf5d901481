// Grid cells of the name column: an empty name shows as the employee number, marked unregistered.
#include "person_list/PersonNameDelegate.h"

#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "logic/people/PersonName.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QHelpEvent>
#include <QToolTip>

PersonNameDelegate::PersonNameDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QString PersonNameDelegate::shownText(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
}

bool PersonNameDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // An unregistered number with its mark rarely fits the name column: its tip shows it whole.
    if (event && event->type() == QEvent::ToolTip && index.isValid()
        && index.data().toString().isEmpty()) {
        const QString text = shownText(index);
        if (!text.isEmpty()) {
            QToolTip::showText(event->globalPos(), text, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void PersonNameDelegate::initStyleOption(
    QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!option->text.isEmpty())
        return;
    // The grid shows the set through its sorting view: the number is read from the set's row.
    QModelIndex at = index;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(at.model()))
        at = proxy->mapToSource(at);
    const auto* model = qobject_cast<const RowSetModel*>(at.model());
    const RowSet* set = model ? model->rowSet() : nullptr;
    if (!set || !set->isOpen() || at.row() < 0 || at.row() >= set->recordCount())
        return;
    const int gh = set->fieldIndex(QStringLiteral("GH"));
    if (gh < 0)
        return;
    const QString number = set->text(at.row(), gh);
    if (number.trimmed().isEmpty())
        return; // a row added in the grid, not yet filled in
    option->text = PersonName::shown(QString(), number);
}
