// A date-time as the server stores it: a date and a time of day without a time zone, held as a
// number, so that comparing, subtracting and showing one never asks the system's time zone.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>

#include <limits>

class StoredTime
{
public:
    // A null time.
    constexpr StoredTime() = default;
    // A date-time's date and time of day as they read, whatever its zone: no look-up of the
    // time zone (a local QDateTime keeps its date and time as given). Null for a null one.
    // Implicit, so a meeting's start held as a QDateTime compares with the stored times.
    StoredTime(const QDateTime& value); // NOLINT(google-explicit-constructor)
    StoredTime(const QDate& date, const QTime& time);

    // Reads a stored text: "YYYY-MM-DD", "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS" with a
    // fraction of up to nine digits, a 'T' or a blank between date and time, blanks around the
    // whole text allowed; digit by digit. Null for anything else (also a date or time that does
    // not exist).
    static StoredTime fromText(QStringView text);
    // A value of a row: a date-time, a date, or a text fromText reads; null for anything else.
    static StoredTime fromValue(const QVariant& value);
    // From milliseconds as msecs() gives them.
    static StoredTime fromMSecs(qint64 msecs);

    bool isNull() const { return m_msecs == Null; }
    bool isValid() const { return !isNull(); }
    // Milliseconds since the start of the first day of the Julian day count: a plain number
    // for differences and order.
    qint64 msecs() const { return m_msecs; }

    QDate date() const;
    QTime time() const;
    // The same time without its fraction of a second, as the lists show it.
    StoredTime wholeSeconds() const;
    StoredTime addMSecs(qint64 msecs) const;
    // Milliseconds from this time to other; 0 when either is null.
    qint64 msecsTo(const StoredTime& other) const;

    // A local date-time of the same date and time of day: one look at the time zone, for what
    // needs a QDateTime (a chart's axis); null for a null time.
    QDateTime toDateTime() const;
    // "HH:mm:ss" and "HH:mm"; empty for a null time.
    QString timeText() const;
    QString minuteText() const;

    friend bool operator==(const StoredTime& a, const StoredTime& b)
    {
        return a.m_msecs == b.m_msecs;
    }
    friend bool operator!=(const StoredTime& a, const StoredTime& b) { return !(a == b); }
    friend bool operator<(const StoredTime& a, const StoredTime& b)
    {
        return a.m_msecs < b.m_msecs;
    }
    friend bool operator>(const StoredTime& a, const StoredTime& b) { return b < a; }
    friend bool operator<=(const StoredTime& a, const StoredTime& b) { return !(b < a); }
    friend bool operator>=(const StoredTime& a, const StoredTime& b) { return !(a < b); }

    static constexpr qint64 MSecsPerDay = 24 * 60 * 60 * 1000LL;

private:
    static constexpr qint64 Null = std::numeric_limits<qint64>::min();
    qint64 m_msecs = Null;
};

Q_DECLARE_TYPEINFO(StoredTime, Q_PRIMITIVE_TYPE);
