// The program's arguments before any application object exists, for the answers that need no
// display (help, version, a refused command line).
#pragma once

#include <QStringList>

class CommandLine
{
public:
    // The arguments as QCoreApplication::arguments() gives them once the application exists:
    // on Windows from the wide command line (so a name outside the ANSI code page survives),
    // elsewhere argv in the local encoding.
    static QStringList arguments(int argc, char** argv);
};
