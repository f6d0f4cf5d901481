// Logs the person list window leaving the screen without being closed (station.listwindow).
#include "board/ListWindowWatch.h"

#include "board/Unit1.h"
#include "data/StationLog.h"
#include "logic/db/BoardDatabase.h"

#include <QEvent>
#include <QWidget>

ListWindowWatch::ListWindowWatch(TForm1& board, QWidget& list)
    : QObject(&list)
    , m_board(board)
{
    list.installEventFilter(this);
}

bool ListWindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    // While the window is being destroyed it is no longer a TForm2: that hide is its end.
    // (The class is asked by name: the board knows the list window only through the wiring.)
    if (!watched->inherits("TForm2"))
        return false;
    auto* list = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Close:
        m_closing = true;
        break;
    case QEvent::Show:
        m_closing = false;
        m_hidden = false;
        break;
    case QEvent::Hide:
        // A hide comes twice, from the widget and from the window system: one report. A
        // minimised window is hidden too; that has its own report.
        if (!m_closing && !m_hidden && !list->isMinimized())
            report(*list, event->spontaneous() ? "hidden by the window system" : "hidden");
        m_hidden = true;
        break;
    case QEvent::WindowStateChange:
        if (list->isMinimized())
            report(*list, "minimised");
        break;
    default:
        break;
    }
    return false;
}

void ListWindowWatch::report(const QWidget& list, const char* what) const
{
    qCWarning(lcStationListWindow,
        "person list window \"%s\" %s without being closed; board visible %d, minimised %d, "
        "database work out %d, stuck workers %d",
        qUtf8Printable(list.windowTitle()), what, int(m_board.isVisible()),
        int(m_board.isMinimized()), int(!m_board.idle()), BoardDatabase::stuckWorkers());
}
