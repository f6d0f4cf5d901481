// Which screen the board fills when the screens change size, come and go.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

struct ScreenPlace
{
    QString name;
    QRect geometry;
};

class ScreenChoice
{
public:
    // wanted: the --screen text, empty without it; screens: the screens at start, where the
    // text is read once (see StartupOptions::chooseScreen). The screen it named is held by its
    // name from then on, so "--screen 2" keeps meaning that display when others come and go.
    ScreenChoice(const QString& wanted, const QList<ScreenPlace>& screens);

    // The name of the screen --screen named at start; empty without --screen.
    QString wantedName() const { return m_wanted; }

    struct Choice
    {
        int index = -1; // among the screens given; -1 when there is none
        QRect geometry;
    };
    // The screen to fill now: the one --screen named whenever it is there, else the one the
    // board is on (current, a name; it may be gone), else the largest that remains.
    Choice choose(const QList<ScreenPlace>& screens, const QString& current) const;

private:
    QString m_wanted;
};
