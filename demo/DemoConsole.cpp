// Text for the console signin-demo runs in: its usage, what it wrote, the simulator's swipes.
#include "demo/DemoConsole.h"

#include <QByteArray>

#include <cstdio>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

bool DemoConsole::print(const QString& text, bool error)
{
#ifdef Q_OS_WIN
    const HANDLE handle = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        return WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.utf16()),
            DWORD(text.size()), &written, nullptr);
    }
    const QByteArray bytes = text.toUtf8();
    return WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr)
        && written == DWORD(bytes.size());
#else
    FILE* stream = error ? stderr : stdout;
    const QByteArray bytes = text.toUtf8();
    const bool ok
        = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    return std::fflush(stream) == 0 && ok;
#endif
}
