// Keeps the board filling its screen while screens change size, come and go.
#include "board/ScreenFollower.h"

#include "board/ScreenChanges.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

QList<ScreenPlace> places(const QList<QScreen*>& screens)
{
    QList<ScreenPlace> list;
    for (const QScreen* s : screens)
        list << ScreenPlace { s->name(), s->geometry() };
    return list;
}

} // namespace

ScreenFollower::ScreenFollower(QWidget& board, const QString& wanted, QObject* parent)
    : QObject(parent)
    , m_board(board)
    , m_choice(wanted, places(QGuiApplication::screens()))
{
    if (const QScreen* screen = board.screen())
        m_current = screen->name();
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    connect(&m_settle, &QTimer::timeout, this, &ScreenFollower::follow);
    ScreenChanges::restart(m_settle);
}

void ScreenFollower::follow()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const ScreenChoice::Choice choice = m_choice.choose(places(screens), m_current);
    if (choice.index < 0)
        return;
    QScreen* screen = screens.at(choice.index);
    m_current = screen->name();
    // A screen that went away has already handed the window to another one; the window is
    // given the chosen screen, then its whole area, where the layout follows the new size.
    if (QWindow* window = m_board.windowHandle(); window && window->screen() != screen)
        window->setScreen(screen);
    if (m_board.geometry() != choice.geometry)
        m_board.setGeometry(choice.geometry);
    if (m_board.isVisible() && !m_board.isFullScreen())
        m_board.showFullScreen();
}
