// Keeps a window on its screen: moved back when partly off it, widened only as far as it has room,
// its type and fixed places scaled to its screen.
#include "person_list/ScreenFit.h"

#include <QScreen>
#include <QWidget>

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

// Where each widget keeps what it had before the first scaling.
constexpr char DesignPixels[] = "station_designPixels";
constexpr char DesignPlace[] = "station_designPlace";

} // namespace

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

int scaled(int design, double scale)
{
    return std::max(1, int(std::lround(design * scale)));
}

void scaleType(QWidget* window, double scale)
{
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : std::as_const(widgets)) {
        if (w->window() != window || !w->testAttribute(Qt::WA_SetFont))
            continue;
        QVariant design = w->property(DesignPixels);
        if (!design.isValid()) {
            if (w->font().pixelSize() <= 0)
                continue; // set in points: not the window's design type
            design = w->font().pixelSize();
            w->setProperty(DesignPixels, design);
        }
        QFont font = w->font();
        font.setPixelSize(scaled(design.toInt(), scale));
        w->setFont(font);
    }
}

void scalePlaces(QWidget* parent, double scale)
{
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QVariant design = w->property(DesignPlace);
        if (!design.isValid()) {
            design = w->geometry();
            w->setProperty(DesignPlace, design);
        }
        const QRect r = design.toRect();
        const int left = int(std::lround(r.left() * scale));
        const int top = int(std::lround(r.top() * scale));
        w->setGeometry(left, top, scaled(r.width(), scale), scaled(r.height(), scale));
    }
}

} // namespace ScreenFit
