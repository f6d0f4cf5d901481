// Which screen the board fills when the screens change size, come and go.
#include "logic/start/ScreenChoice.h"

#include "logic/start/StartupOptions.h"

namespace {

QList<ScreenInfo> infos(const QList<ScreenPlace>& screens)
{
    QList<ScreenInfo> list;
    for (const ScreenPlace& s : screens)
        list << ScreenInfo { s.name, s.geometry.size() };
    return list;
}

int indexOf(const QList<ScreenPlace>& screens, const QString& name)
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i).name == name)
            return i;
    }
    return -1;
}

} // namespace

ScreenChoice::ScreenChoice(const QString& wanted, const QList<ScreenPlace>& screens)
{
    if (wanted.isEmpty())
        return;
    const int index = StartupOptions::chooseScreen(infos(screens), wanted);
    if (index >= 0)
        m_wanted = screens.at(index).name;
}

ScreenChoice::Choice ScreenChoice::choose(
    const QList<ScreenPlace>& screens, const QString& current) const
{
    int index = indexOf(screens, m_wanted);
    if (index < 0)
        index = indexOf(screens, current);
    if (index < 0)
        index = StartupOptions::chooseScreen(infos(screens), QString());
    Choice choice;
    if (index >= 0) {
        choice.index = index;
        choice.geometry = screens.at(index).geometry;
    }
    return choice;
}
