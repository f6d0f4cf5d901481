// The data link a run connected with: once a connection through ado.udl has opened, every later
// connection of the process uses that same link, whatever the file says by then.
#pragma once

#include "data/DataLink.h"

#include <QString>

// Process-wide and safe from any thread (each board worker opens its own connection). A link is
// pinned per data-link file (its absolute path): the station reads only ado.udl in the folder it
// starts in, so for the station this is one link for the run; tests that change folders get a
// pin per folder. The pinned target holds the password in memory only; nothing here logs it.
class DataLinkPin
{
public:
    // The target pinned for the file at path; false (and *target untouched) while none is.
    static bool pinned(const QString& path, DataLinkTarget* target);
    // Pins the target read from the file at path, after a connection through it opened. The first
    // pin of a path stays: a later call for the same path changes nothing.
    static void pin(const QString& path, const DataLinkTarget& target);
    // Whether a connection through the file at path has opened in this process.
    static bool isPinned(const QString& path);
    // Lets go of the file's link after the server refused its login: the next connection reads
    // the file again, so a mended user name or password is taken up without a restart.
    static void drop(const QString& path);
};
