// The program's arguments before any application object exists, for the answers that need no
// display (help, version, a refused command line).
#include "board/CommandLine.h"

#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h>
#endif

QStringList CommandLine::arguments(int argc, char** argv)
{
    QStringList result;
#ifdef Q_OS_WIN
    // Qt reads the wide command line too; argv holds it in the ANSI code page only.
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            result << QString::fromWCharArray(wide[i]);
        LocalFree(wide);
        return result;
    }
#endif
    for (int i = 0; i < argc; ++i)
        result << QString::fromLocal8Bit(argv[i]);
    return result;
}
