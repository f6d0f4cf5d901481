// The person list window: the people behind one count of the board, in a grid.
#pragma once

#include <QWidget>

class Connection;
class GradientPanel;
class QTableView;
class RowSetModel;
class StyledButton;

class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    // Binds the grid, sets the caption, shows the window or brings it forward, then shows or
    // hides the manual sign-in button.
    void showList(RowSetModel* source, const QString& caption, bool manualSignIn);
    RowSetModel* source() const { return m_source; }

    QTableView* DBGrid1 = nullptr;
    GradientPanel* m_buttonBar = nullptr;
    StyledButton* Button1 = nullptr; // "导出数据"
    StyledButton* Button2 = nullptr; // "手动签到"

signals:
    // The board's timer stops while this window is active and runs again otherwise.
    void boardTimerStop();
    void boardTimerStart();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();

    RowSetModel* m_source = nullptr;
};
