// Date-time texts as the system shows them, and the strict time-of-day parser.
#pragma once

#include <QDateTime>
#include <QString>

class DateTimeText
{
public:
    // Short date, a blank and the long time; the date alone when the time is 00:00:00.
    static QString format(const QDateTime& value);
    static QString formatDate(const QDate& value);
    // The system's long time format, without a time-zone name.
    static QString formatTime(const QTime& value);

    // Parses "hours:minutes:seconds" (one or two digits each, blanks around the whole text
    // allowed). Anything else, also a fourth part, is rejected.
    static bool parseTimeOfDay(const QString& text, QTime* time);

    // Reads a date-time stored as text: "YYYY-MM-DD HH:MM:SS", with optional fraction,
    // a 'T' separator, or a date alone. Returns an invalid value for anything else.
    static QDateTime parseStored(const QString& text);
    // The stored form: "YYYY-MM-DD HH:MM:SS", as SQLite keeps date-times.
    static QString stored(const QDateTime& value);
};
