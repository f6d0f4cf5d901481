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

    // Before FreeTDS opens a connection: writes the text (nothing when it is empty) as
    // freetds.conf into the station's temporary folder and points FREETDSCONF at it, for this
    // process. The file is replaced only when the text changes, and in one step, so a
    // connection opened meanwhile reads either text whole. False with a Chinese text when the
    // file cannot be written.
    static bool use(const QString& text, QString* error);
};
