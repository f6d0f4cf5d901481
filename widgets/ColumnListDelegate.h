// Item delegate of ColumnListBox: plain text from the cell's left edge at a fixed line height, or
// tab-separated fields at stops.
#pragma once

#include <QStyledItemDelegate>

class ColumnListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ColumnListDelegate(QObject* parent = nullptr);

    void setItemHeight(int height) { m_itemHeight = height; }
    int itemHeight() const { return m_itemHeight; }
    // Where the fields of a line split by tabs end, from the cell's left edge: the first field
    // is drawn from the left edge, each other one right-aligned at its stop. Lines without a
    // tab, and every line while there are no stops, are drawn whole.
    void setFieldStops(const QList<int>& stops) { m_stops = stops; }
    const QList<int>& fieldStops() const { return m_stops; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_itemHeight = 22;
    QList<int> m_stops;
};
