// The program's start: the command line, the screen, the windows, and what keeps the display on.
#pragma once

#include <QStringList>

#include <optional>

class StationApplication;

class StationStartup
{
public:
    // Before the application object exists, so without a display (over SSH, on a headless
    // box): help, version and a refused command line are printed to the console. Their exit
    // code (0 or 2), or none when the board is to run or the text found no console (a
    // Windows start from a shortcut): then run() answers with a box instead.
    static std::optional<int> answerOnConsole(const QStringList& arguments);

    // Reads the command line (the application's arguments unless given); prints help, version
    // or a refusal (exit 0 or 2, no window), or opens the board on its screen and runs until it
    // closes, or until a meeting the command line names turns out not to be in the register
    // once (exit 2).
    static int run(StationApplication& app);
    static int run(const QStringList& arguments);
};
