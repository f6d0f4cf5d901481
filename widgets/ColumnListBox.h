// Borderless display list that flows its lines down three columns, newspaper style.
#pragma once

#include <QListView>
#include <QStringList>

class QStringListModel;
class ColumnListDelegate;

class ColumnListBox : public QListView
{
    Q_OBJECT

public:
    // Number of columns that share the visible width.
    static constexpr int ColumnCount = 3;

    explicit ColumnListBox(QWidget* parent = nullptr);

    // Line editing works on the box's own string model; if another model was set with
    // setModel(), these put the own model back first.
    void setLines(const QStringList& lines);
    void addLine(const QString& line);
    void clear();

    // Read through model(), whichever model is shown.
    int lineCount() const;
    QStringList lines() const;

    // The box's own model (the one setLines() fills).
    QStringListModel* lineModel() const { return m_lines; }

    // Height of one line in pixels; design value 22.
    void setItemHeight(int height);
    int itemHeight() const;

    // Lines that fit in one column at the current height (at least 1).
    int rowsPerColumn() const;

    // Lays the items out, first switching the horizontal scroll bar on only if the lines do
    // not fit into the visible columns.
    void doItemsLayout() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void useOwnModel();
    void updateScrollBarPolicy();
    void updateGrid();

    QStringListModel* m_lines;
    ColumnListDelegate* m_delegate;
};
