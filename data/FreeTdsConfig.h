// A freetds.conf of the station's own, for what FreeTDS takes from no connection string: the CA
// file.
#pragma once

#include <QString>

// FreeTDS checks a server's certificate only when freetds.conf names a CA file, and its ODBC
// driver reads freetds.conf only for a connection string that names a section of it
// (Servername=...). A data link that wants the certificate checked is therefore mapped to a
// section of its own, written into the station's temporary folder before the connection opens.
class FreeTdsConfig
{
public:
    // The section that such a connection string names.
    static QString sectionName();

    // The CA file FreeTDS checks certificates with: the system's bundle
    // (/etc/ssl/certs/ca-certificates.crt on Debian) where it exists, else "system" (the CAs
    // that GnuTLS knows of the system). A site that runs its own CA adds it to the system's
    // CAs (update-ca-certificates), which puts it into the bundle.
    static QString systemCaFile();

    // The section text for a server: its host, its port (empty: the default) or instance, and
    // the system's CA file. Empty when the host cannot stand in freetds.conf (a character that
    // the file would read as structure).
    static QString section(const QString& host, const QString& port, const QString& instance);

    // Once, at the program's start on the GUI thread, before any thread that may connect
    // exists: makes the station's temporary folder and points FREETDSCONF at freetds.conf in
    // it, for this process. The environment is changed here only, as changing it while
    // another thread's FreeTDS reads it is a race. Until use() writes the file it does not
    // exist, and FreeTDS reads the configuration files it reads without FREETDSCONF. Later
    // calls do nothing.
    static void prepare();
    // The file FREETDSCONF names since prepare(); empty before (or when the folder could not
    // be made).
    static QString path();

    // Before FreeTDS opens a connection: writes the text (nothing when it is empty) as the
    // file prepare() named; the environment stays as it is. The file is replaced only when the
    // text changes, and in one step, so a connection opened meanwhile reads either text whole.
    // Without an earlier prepare() it prepares first, late (which the log says). False with a
    // Chinese text when the file cannot be written.
    static bool use(const QString& text, QString* error);
};
