// ColumnListDelegate: the list is display only, so items always paint as plain text.
#include "columnlistdelegate.h"

ColumnListDelegate::ColumnListDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void ColumnListDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    QStyledItemDelegate::paint(painter, plain, index);
}

QSize ColumnListDelegate::sizeHint(
    const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(m_itemHeight);
    return size;
}
