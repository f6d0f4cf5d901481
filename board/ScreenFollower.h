// Keeps the board filling its screen while screens change size, come and go.
#pragma once

#include "logic/start/ScreenChoice.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QScreen;
class QWidget;

class ScreenFollower : public QObject
{
    Q_OBJECT

public:
    // board: the full-screen window, already placed on its screen; wanted: the --screen text,
    // read among the screens there are now.
    ScreenFollower(QWidget& board, const QString& wanted, QObject* parent = nullptr);

    // The name of the screen the board fills.
    QString currentScreen() const { return m_current; }

private:
    void follow();

    QWidget& m_board;
    ScreenChoice m_choice;
    QString m_current;
    // A change comes as several signals (a screen removed, the primary and a geometry
    // changed): the board follows once they are in.
    QTimer m_settle;
};
