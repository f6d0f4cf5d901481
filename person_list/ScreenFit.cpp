// Keeps a window on its screen: moved back when partly off it, widened only as far as it has room.
#include "person_list/ScreenFit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {

void keepOnScreen(QWidget* window)
{
    const QScreen* s = window->screen();
    if (!s)
        return;
    const QRect available = s->availableGeometry();
    const QRect frame = window->frameGeometry();
    const int x = std::clamp(frame.x(), available.left(),
        std::max(available.left(), available.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), available.top(),
        std::max(available.top(), available.bottom() + 1 - frame.height()));
    if (x != frame.x() || y != frame.y())
        window->move(x, y);
}

void widenTo(QWidget* window, int width)
{
    const QScreen* s = window->screen();
    const int room = s
        ? s->availableGeometry().width() - (window->frameGeometry().width() - window->width())
        : width;
    if (window->width() < std::min(width, room)) {
        window->resize(std::min(width, room), window->height());
        keepOnScreen(window);
    }
}

} // namespace ScreenFit
