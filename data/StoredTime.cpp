// A date-time as the server stores it: a date and a time of day without a time zone, held as a
// number, so that comparing, subtracting and showing one never asks the system's time zone.
#include "data/StoredTime.h"

namespace {

// The number of the digits text[from, from + count), or -1 where one is missing or no digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool charAt(QStringView text, qsizetype at, char16_t c)
{
    return at < text.size() && text.at(at).unicode() == c;
}

// Two digits each, "HH:MM[:SS[.fraction]]" from the start of text to its end, into
// milliseconds of the day; -1 for anything else.
qint64 timeOfDay(QStringView text)
{
    const int h = digitsAt(text, 0, 2);
    const int mi = charAt(text, 2, u':') ? digitsAt(text, 3, 2) : -1;
    if (h < 0 || mi < 0 || h > 23 || mi > 59)
        return -1;
    int s = 0;
    int ms = 0;
    qsizetype at = 5;
    if (charAt(text, at, u':')) {
        s = digitsAt(text, at + 1, 2);
        if (s < 0 || s > 59)
            return -1;
        at += 3;
        if (charAt(text, at, u'.')) {
            // Up to nine digits; the milliseconds are the first three, padded with zeros.
            const qsizetype first = at + 1;
            qsizetype end = first;
            while (end < text.size() && end - first < 9 && digitsAt(text, end, 1) >= 0)
                ++end;
            if (end == first)
                return -1;
            for (qsizetype i = first; i < first + 3; ++i)
                ms = ms * 10 + (i < end ? digitsAt(text, i, 1) : 0);
            at = end;
        }
    }
    if (at != text.size())
        return -1;
    return ((h * 60LL + mi) * 60 + s) * 1000 + ms;
}

} // namespace

StoredTime::StoredTime(const QDateTime& value)
{
    if (value.isValid())
        *this = StoredTime(value.date(), value.time());
}

StoredTime::StoredTime(const QDate& date, const QTime& time)
{
    if (date.isValid() && time.isValid())
        m_msecs = date.toJulianDay() * MSecsPerDay + time.msecsSinceStartOfDay();
}

StoredTime StoredTime::fromMSecs(qint64 msecs)
{
    StoredTime t;
    t.m_msecs = msecs;
    return t;
}

StoredTime StoredTime::fromText(QStringView text)
{
    text = text.trimmed();
    const int y = digitsAt(text, 0, 4);
    const int mo = charAt(text, 4, u'-') ? digitsAt(text, 5, 2) : -1;
    const int d = charAt(text, 7, u'-') ? digitsAt(text, 8, 2) : -1;
    if (y < 0 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d))
        return {};
    qint64 ofDay = 0;
    if (text.size() != 10) {
        if (!charAt(text, 10, u' ') && !charAt(text, 10, u'T'))
            return {};
        ofDay = timeOfDay(text.mid(11));
        if (ofDay < 0)
            return {};
    }
    return fromMSecs(QDate(y, mo, d).toJulianDay() * MSecsPerDay + ofDay);
}

StoredTime StoredTime::fromValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return StoredTime(value.toDateTime());
    case QMetaType::QDate:
        return StoredTime(value.toDate(), QTime(0, 0));
    case QMetaType::QString:
        return fromText(value.toString());
    default:
        return {};
    }
}

QDate StoredTime::date() const
{
    if (isNull())
        return {};
    // Floor division: the day count starts long before any stored time, so msecs() >= 0 for
    // every date QDate holds after 4714 BC.
    const qint64 day = m_msecs >= 0 ? m_msecs / MSecsPerDay : -((-m_msecs - 1) / MSecsPerDay) - 1;
    return QDate::fromJulianDay(day);
}

QTime StoredTime::time() const
{
    if (isNull())
        return {};
    const qint64 ofDay = ((m_msecs % MSecsPerDay) + MSecsPerDay) % MSecsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(ofDay));
}

StoredTime StoredTime::wholeSeconds() const
{
    if (isNull())
        return {};
    const qint64 fraction = ((m_msecs % 1000) + 1000) % 1000;
    return fromMSecs(m_msecs - fraction);
}

StoredTime StoredTime::addMSecs(qint64 msecs) const
{
    return isNull() ? StoredTime() : fromMSecs(m_msecs + msecs);
}

qint64 StoredTime::msecsTo(const StoredTime& other) const
{
    return isNull() || other.isNull() ? 0 : other.m_msecs - m_msecs;
}

QDateTime StoredTime::toDateTime() const
{
    return isNull() ? QDateTime() : QDateTime(date(), time());
}

QString StoredTime::timeText() const
{
    // QTime::toString reads no time zone.
    return isNull() ? QString() : time().toString(QStringLiteral("HH:mm:ss"));
}

QString StoredTime::minuteText() const
{
    return isNull() ? QString() : time().toString(QStringLiteral("HH:mm"));
}
