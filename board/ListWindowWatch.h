// Logs the person list window leaving the screen without being closed (station.listwindow).
#pragma once

#include <QObject>

class QWidget;
class TForm1;

// Lives as a child of the list window. Says in the log when the window is hidden (by the
// program or by the window system, with its owner) or minimised without the operator closing
// it, with what the board was doing then.
class ListWindowWatch : public QObject
{
public:
    // list is the person list window (a TForm2).
    ListWindowWatch(TForm1& board, QWidget& list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(const QWidget& list, const char* what) const;

    TForm1& m_board;
    bool m_closing = false; // closed by the operator (or the program) since it was shown
    bool m_hidden = false; // hidden since it was shown
};
