// The command line of the board: which meeting to show at start, on which screen, or only the
// help or version text.
#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

struct ScreenInfo
{
    QString name;
    QSize size;
};

class StartupOptions
{
public:
    enum class Action {
        Run, // open the board
        Help, // print the help text, exit 0
        Version, // print the version, exit 0
        Error, // print the message, exit 2
    };

    // Reads the arguments (the program's name first). Uses the application's name and version.
    static StartupOptions parse(const QStringList& arguments);

    Action action = Action::Run;
    // Help or version text, or the reason the command line was refused.
    QString text;
    int exitCode() const { return action == Action::Error ? 2 : 0; }

    // --meeting N: the meeting to select once the catalogue is read, any integer the register
    // may hold (0 and negative numbers too); empty when not given.
    std::optional<int> meeting;
    // --today: the meeting in progress, else today's next one.
    bool today = false;
    // --screen NAME|N: empty for the largest screen.
    QString screen;

    // The screen of the --screen text among the screens: by number from 1, or by name
    // (case ignored); the largest (by area, the first of equals) when the text is empty.
    // -1 when there is no such screen.
    static int chooseScreen(const QList<ScreenInfo>& screens, const QString& wanted);
    // "没有屏幕“X”；可用的屏幕：1 名称 (1920×1080)，…"
    static QString unknownScreenText(const QList<ScreenInfo>& screens, const QString& wanted);
};
