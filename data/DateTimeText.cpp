// Date-time texts as the system shows them, and the strict time-of-day parser.
#include "data/DateTimeText.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// The system's long time format without a time-zone name: the board shows local wall-clock
// time, as a Windows long time format does.
QString longTimeFormat(const QLocale& locale)
{
    QString f = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    f.replace(zone, QStringLiteral(" "));
    return f.trimmed();
}

} // namespace

QString DateTimeText::formatTime(const QTime& value)
{
    const QLocale locale = QLocale::system();
    return locale.toString(value, longTimeFormat(locale));
}

QString DateTimeText::format(const QDateTime& value)
{
    if (!value.isValid())
        return {};
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(value.date(), QLocale::ShortFormat);
    const QTime t = value.time();
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
        return date;
    return date + QLatin1Char(' ') + locale.toString(t, longTimeFormat(locale));
}

QString DateTimeText::formatDate(const QDate& value)
{
    return QLocale::system().toString(value, QLocale::ShortFormat);
}

bool DateTimeText::parseTimeOfDay(const QString& text, QTime* time)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    const int s = m.captured(3).toInt();
    if (h > 23 || min > 59 || s > 59)
        return false;
    if (time)
        *time = QTime(h, min, s);
    return true;
}

QString DateTimeText::stored(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// The number of the digits text[from, from + count), or -1 where one is not a digit.
int digitsAt(const QString& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd HH:mm:ss.zzz", the forms the station stores and reads
// most (every first swipe time of a tally): read digit by digit. Null when the text has
// another form.
QDateTime parseCommonForm(const QString& text)
{
    const bool plain = text.size() == 19;
    if (!plain && !(text.size() == 23 && text.at(19) == u'.'))
        return {};
    if (text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u' ' || text.at(13) != u':'
        || text.at(16) != u':')
        return {};
    const int y = digitsAt(text, 0, 4), mo = digitsAt(text, 5, 2), d = digitsAt(text, 8, 2);
    const int h = digitsAt(text, 11, 2), mi = digitsAt(text, 14, 2), se = digitsAt(text, 17, 2);
    const int ms = plain ? 0 : digitsAt(text, 20, 3);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || se < 0 || ms < 0)
        return {};
    const QDate date(y, mo, d);
    const QTime time(h, mi, se, ms);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

QDateTime DateTimeText::parseStored(const QString& text)
{
    if (const QDateTime common = parseCommonForm(text); common.isValid())
        return common;
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,9}))?)?)?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return {};
    QTime time(0, 0, 0);
    if (!m.captured(4).isEmpty()) {
        const int ms
            = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, '0').toInt();
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
            m.captured(6).isEmpty() ? 0 : m.captured(6).toInt(), ms);
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}
