// The grid's row-marker column: a narrow vertical header that shows ▶ on the current row and a
// tick on a row with a note (a manual sign-in), whose text is the tick's tip.
#pragma once

#include <QHeaderView>

class RowMarkerHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowMarkerHeader(QWidget* parent = nullptr);

    // The row that carries the marker: the current row of the view; -1 when there is none.
    int markedRow() const;
    // Whether the row carries a note (the model's tip for the row), shown as a tick.
    bool rowHasNote(int row) const;

    // Always the same width, notes or not: a note never widens the column or pushes the
    // grid's columns to the right.
    QSize sizeHint() const override;

    static constexpr int MarkerWidth = 14;
    static constexpr int NoteWidth = 14;
    static constexpr int Width = MarkerWidth + NoteWidth;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
