// The grid's row-marker column: a narrow vertical header that shows ▶ on the current row.
#pragma once

#include <QHeaderView>

class RowMarkerHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowMarkerHeader(QWidget* parent = nullptr);

    // The row that carries the marker: the current row of the view; -1 when there is none.
    int markedRow() const;

    QSize sizeHint() const override;

    static constexpr int MarkerWidth = 14;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
