// Date-time texts as the system shows them, and the strict time-of-day parser.
#include "data/DateTimeText.h"

#include "data/StoredTime.h"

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

QDateTime DateTimeText::parseStored(const QString& text)
{
    return StoredTime::fromText(text).toDateTime();
}
