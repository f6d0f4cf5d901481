// ColumnListDelegate: the list is display only, so items paint as plain text, from the cell's
// left edge (the lines carry their own leading blanks), without selection or focus marks.
#include "widgets/ColumnListDelegate.h"

#include <QPainter>

#include <algorithm>

namespace {

// Lines may be padded to a fixed width with blanks; those must not turn into an ellipsis.
QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

} // namespace

ColumnListDelegate::ColumnListDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void ColumnListDelegate::initStyleOption(
    QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = withoutTrailingBlanks(option->text);
}

void ColumnListDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    // Columns are as wide as the widest line, so a line is cut only when it is wider than the
    // whole list.
    const QFontMetrics metrics(item.font);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(QPalette::Text));
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    const QStringList fields
        = m_stops.isEmpty() ? QStringList() : item.text.split(QLatin1Char('\t'));
    if (fields.size() < 2) {
        const QString text = metrics.elidedText(item.text, Qt::ElideRight, item.rect.width());
        painter->drawText(item.rect, Qt::AlignLeft | flags, text);
    } else {
        // A line wider than its cell gives up the room from its first field, which is cut.
        const int overflow = std::max(0, int(m_stops.constLast()) - item.rect.width());
        const int firstWidth = std::max(0, int(m_stops.constFirst()) - overflow);
        QRect first = item.rect;
        first.setWidth(firstWidth);
        painter->drawText(first, Qt::AlignLeft | flags,
            metrics.elidedText(fields.constFirst(), Qt::ElideRight, firstWidth));
        for (qsizetype i = 1; i < fields.size() && i < m_stops.size(); ++i) {
            QRect field = item.rect;
            field.setWidth(std::max(0, int(m_stops.at(i)) - overflow));
            painter->drawText(field, Qt::AlignRight | flags, fields.at(i));
        }
    }
    painter->restore();
}

QSize ColumnListDelegate::sizeHint(
    const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(m_itemHeight);
    return size;
}
