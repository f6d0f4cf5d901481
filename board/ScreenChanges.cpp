// Restarts a settle timer on every change of the screens.
#include "board/ScreenChanges.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

void watch(QScreen* screen, QTimer& settle, bool availableAreaToo)
{
    QObject::connect(screen, &QScreen::geometryChanged, &settle, qOverload<>(&QTimer::start));
    if (availableAreaToo) {
        QObject::connect(
            screen, &QScreen::availableGeometryChanged, &settle, qOverload<>(&QTimer::start));
    }
}

} // namespace

void ScreenChanges::restart(QTimer& settle, bool availableAreaToo)
{
    auto app = qGuiApp;
    QObject::connect(
        app, &QGuiApplication::screenAdded, &settle, [&settle, availableAreaToo](QScreen* screen) {
            watch(screen, settle, availableAreaToo);
            settle.start();
        });
    QObject::connect(app, &QGuiApplication::screenRemoved, &settle, qOverload<>(&QTimer::start));
    QObject::connect(
        app, &QGuiApplication::primaryScreenChanged, &settle, qOverload<>(&QTimer::start));
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen, settle, availableAreaToo);
}
