// Text for the console signin-demo runs in: its usage, what it wrote, the simulator's swipes.
#pragma once

#include <QString>

class DemoConsole
{
public:
    // Writes the text to standard output, or to standard error for an error, at once. A Windows
    // console takes it as Unicode, whatever its code page (which stays the user's: a Chinese
    // console window has 936, where UTF-8 bytes show as other characters); a pipe or a file the
    // program was started with gets UTF-8.
    static bool print(const QString& text, bool error = false);
};
