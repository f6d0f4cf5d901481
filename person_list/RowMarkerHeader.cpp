// The grid's row-marker column: a narrow vertical header that shows ▶ on the current row and a
// tick on a row with a note (a manual sign-in), whose text is the tick's tip.
#include "person_list/RowMarkerHeader.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QPen>
#include <QPolygon>

RowMarkerHeader::RowMarkerHeader(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // The marker alone tells the current row; a highlighted section would say it twice.
    setHighlightSections(false);
    setSectionsClickable(false);
    setSectionResizeMode(QHeaderView::Fixed);
}

int RowMarkerHeader::markedRow() const
{
    const QItemSelectionModel* selection = selectionModel();
    if (!selection)
        return -1;
    const QModelIndex current = selection->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool RowMarkerHeader::rowHasNote(int row) const
{
    const QAbstractItemModel* m = model();
    return m && !m->headerData(row, Qt::Vertical, Qt::ToolTipRole).toString().isEmpty();
}

QSize RowMarkerHeader::sizeHint() const
{
    return QSize(Width, QHeaderView::sizeHint().height());
}

void RowMarkerHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // The note itself is the section's tip, which the header shows on hovering.
    if (rowHasNote(logicalIndex)) {
        const QRect box(rect.left() + MarkerWidth, rect.top(), NoteWidth, rect.height());
        const int h = std::min(8, rect.height() - 4);
        const QPoint c = box.center();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(QColor(0x00, 0x80, 0x00), 2));
        painter->drawPolyline(QPolygon({ QPoint(c.x() - h / 2, c.y()),
            QPoint(c.x() - h / 8, c.y() + h / 2), QPoint(c.x() + h / 2, c.y() - h / 2) }));
        painter->restore();
    }
    if (logicalIndex != markedRow())
        return;

    // A solid triangle pointing right, centred in the marker's part of the section.
    const int h = std::min(8, rect.height() - 4);
    const int w = h / 2 + 1;
    const QPoint centre(rect.left() + MarkerWidth / 2, rect.center().y());
    const int left = centre.x() - w / 2;
    const int top = centre.y() - h / 2;
    const QPolygon arrow(
        { QPoint(left, top), QPoint(left + w, top + h / 2), QPoint(left, top + h) });
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(arrow);
    painter->restore();
}
