// Places the person list window by ListWindowPlace each time it opens, and again when the
// screens change while it is open.
#include "board/ListWindowPlacer.h"

#include "board/ScreenChanges.h"

#include "logic/layout/ListWindowPlace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The list window never opens smaller than these rows, where there is room.
constexpr int MinimumRows = 6;

} // namespace

ListWindowPlacer::ListWindowPlacer(QWidget& board, QWidget& list, Window window)
    : QObject(&list)
    , m_board(board)
    , m_list(list)
    , m_window(std::move(window))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(300);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        if (m_list.isVisible())
            place();
    });
    ScreenChanges::restart(m_settle, true);
    board.installEventFilter(this);
}

bool ListWindowPlacer::eventFilter(QObject* watched, QEvent* event)
{
    // The board moved to another screen or filled its own again.
    if (watched == &m_board && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_settle.start();
    return false;
}

void ListWindowPlacer::place()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<ListWindowPlace::Screen> places;
    for (const QScreen* s : screens)
        places << ListWindowPlace::Screen { s->geometry(), s->availableGeometry() };
    const int boardScreen = int(screens.indexOf(m_board.screen()));
    const int index = ListWindowPlace::screen(places, boardScreen);
    if (index < 0)
        return;
    m_window.setTypeScale(ListWindowPlace::typeScale(places, boardScreen, m_board.size()));
    if (m_list.isVisible()) {
        const QRect frame = m_list.frameGeometry();
        const QRect client = m_list.geometry();
        m_frame = QMargins(client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom());
    }
    const ListWindowPlace::Need need { m_window.sizeForRows(m_window.rowCount()),
        m_window.sizeForRows(MinimumRows).height(), m_frame };
    const QRect board = m_board.isVisible() ? m_board.geometry() : QRect();
    const QRect client = ListWindowPlace::client(places, boardScreen, board, need);
    QScreen* screen = screens.at(index);
    if (QWindow* window = m_list.windowHandle(); window && window->screen() != screen)
        window->setScreen(screen);
    if (m_list.geometry() != client)
        m_list.setGeometry(client);
}
