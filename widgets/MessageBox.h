// The one way the station shows message boxes: records every box and can answer in advance.
#pragma once

#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QString>

#include <functional>

class QThread;
class QWidget;

class MessageBox
{
public:
    // One message box as it was requested.
    struct Shown
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        // The buttons' captions as shown, in the order of the buttons' flags.
        QStringList captions;
        // The thread that asked for the box; a widget belongs on the GUI thread only.
        QThread* thread = nullptr;
    };
    // Told of every box as it is requested, on the thread that requests it.
    using Observer = std::function<void(const Shown&)>;
    // Captions of standard buttons that say more than the usual "确定", "取消", ...
    using Captions = QMap<QMessageBox::StandardButton, QString>;

    // Information icon, OK button.
    static QMessageBox::StandardButton information(
        QWidget* parent, const QString& title, const QString& text);
    // Information icon with the given buttons; returns the button pressed.
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title,
        const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton, const Captions& captions = {});
    // Stop icon, OK button.
    static QMessageBox::StandardButton critical(
        QWidget* parent, const QString& title, const QString& text);
    // Question icon; returns the button pressed (Escape or closing gives the escape button).
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title,
        const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok | QMessageBox::Cancel,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
        const Captions& captions = {});

    // A box that does not wait for its answer, for a fault that may clear by itself: shown
    // without blocking (stop icon, OK button) and open until the operator closes it or
    // closeNotice() does. Recorded like every box; a preset answer closes it at once. Its id.
    static int notice(QWidget* parent, const QString& title, const QString& text);
    // Closes the notice when it is still open; nothing otherwise.
    static void closeNotice(int id);
    // The texts of the notices still open, oldest first; with setUnattended() a notice is not
    // shown but stays open, as nobody is there to close it.
    static QStringList openNotices();

    // The next box is not shown: its call returns this answer at once. Used once, then gone.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static bool hasNextAnswer();
    // For tests of whole windows: with no preset answer, a box is recorded but not shown and
    // answers with its default button (else the first button offered).
    static void setUnattended(bool unattended);

    // Every box requested since the last clearHistory(), oldest first, answered in advance
    // or not.
    static QList<Shown> history();
    // The texts of the recorded boxes with that icon, oldest first.
    static QStringList historyTexts(QMessageBox::Icon icon);
    static void clearHistory();

    // The one observer of every box requested from now on (an empty one for none); unlike the
    // history it sees the boxes of every thread and is never cleared. For tests.
    static void setObserver(Observer observer);

private:
    static QMessageBox::StandardButton show(QMessageBox::Icon icon, QWidget* parent,
        const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton, const Captions& captions = {});
};
