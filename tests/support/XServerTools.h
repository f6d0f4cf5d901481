// Test helpers for tests on a real X server: the X tools a user's session has, and a rectangle
// as X writes it.
#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace XServerTools {

// Runs an X tool (xrandr, xdotool) with these arguments; the error text when it fails.
inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("%1 %2: %3%4")
            .arg(program, arguments.join(QLatin1Char(' ')), p.errorString(),
                QString::fromLocal8Bit(p.readAllStandardError()));
    return QString();
}

// xrandr with these arguments (split at spaces).
inline QString xrandr(const QString& arguments)
{
    return run(QStringLiteral("xrandr"), arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// xdotool, as a user's keyboard does, through the X server to the window with its focus.
inline QString xdotool(const QStringList& arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

// "1920x1080+0+0".
inline QString text(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

} // namespace XServerTools
