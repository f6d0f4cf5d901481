// The general error report: the message box for an error that escapes an event handler.
#pragma once

#include <QString>
#include <functional>

class QWidget;

class ErrorReport
{
public:
    // The program file's name without extension, first character upper case, the rest lower.
    static QString caption();
    // The text as shown: a full stop is appended when the last character sorts after ".".
    static QString messageText(const QString& text);
    // Shows the text with a stop icon and an OK button.
    static void show(QWidget* parent, const QString& text);
    // The report of a fault that may clear by itself (the database out of reach): shown as
    // show() does, without waiting for its answer, and closed by clear() once the fault has
    // gone, so no box outlives its cause on the hall's screen. Its id.
    static int showUntilCleared(QWidget* parent, const QString& text);
    static void clear(int report);

    // Runs a handler; an error escaping it is shown, and the program goes on. Only the GUI
    // thread shows it: on any other thread (the database worker's event loop) the error is
    // logged with its text and nothing of the GUI is touched, parent included.
    static void guard(QWidget* parent, const std::function<void()>& handler);
    // Whether the calling thread is the GUI thread, the one thread that may show a box.
    static bool onGuiThread();

    // A slot that runs a window's handler under guard(), for connect().
    template <typename Window> static auto guarded(Window* window, void (Window::*handler)())
    {
        return [window, handler] { guard(window, [window, handler] { (window->*handler)(); }); };
    }
};
