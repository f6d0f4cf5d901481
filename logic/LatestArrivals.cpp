// The board's line of the latest arrivals: "最新签到：张伟 文学院 08:29 · 李娜 后勤处 08:28 · …",
// newest first, as many whole entries as fit.
#include "logic/LatestArrivals.h"

#include "data/Gbk.h"
#include "data/RowTable.h"
#include "logic/ArrivalTimes.h"
#include "logic/PersonName.h"

#include <algorithm>

namespace {

QString onLine(const QString& text, int maxBytes)
{
    const QString shown = PersonName::onBoard(text).trimmed();
    return Gbk::byteLength(shown) <= maxBytes ? shown : Gbk::leftBytes(shown, maxBytes);
}

// The text without its last character (a surrogate pair goes whole).
QString withoutLast(const QString& text)
{
    qsizetype n = text.size() - 1;
    if (n > 0 && text.at(n).isLowSurrogate() && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(std::max<qsizetype>(0, n));
}

} // namespace

QList<LatestArrivals::Entry> LatestArrivals::entries(const RowTable& arrived)
{
    QList<Entry> out;
    const int name = arrived.fieldIndex(QStringLiteral("Name"));
    const int gh = arrived.fieldIndex(QStringLiteral("GH"));
    const int department = arrived.fieldIndex(QStringLiteral("BMMC"));
    const int time = arrived.fieldIndex(AttendanceTally::SignInTimeField);
    if (!arrived.isOpen() || name < 0 || gh < 0 || department < 0 || time < 0)
        return out;
    for (int r = 0; r < arrived.recordCount(); ++r) {
        const QDateTime t = ArrivalTimes::fromValue(arrived.value(r, time));
        if (!t.isValid())
            continue; // no swipe time: not among the latest
        out << Entry { onLine(PersonName::shown(arrived.text(r, name), arrived.text(r, gh)),
                           NameBytes),
            onLine(arrived.text(r, department), DepartmentBytes), t };
    }
    std::stable_sort(
        out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.time > b.time; });
    return out;
}

QString LatestArrivals::entryText(const Entry& entry)
{
    QString text = entry.name;
    if (!entry.department.isEmpty())
        text += QLatin1Char(' ') + entry.department;
    return text + QLatin1Char(' ') + entry.time.toString(QStringLiteral("HH:mm"));
}

QString LatestArrivals::line(
    const QList<Entry>& newestFirst, int maxWidth, const std::function<int(const QString&)>& width)
{
    if (newestFirst.isEmpty())
        return {};
    auto fits = [&](const QString& text) { return width(text) <= maxWidth; };
    QString shown = prefix() + entryText(newestFirst.first());
    if (fits(shown)) {
        for (qsizetype i = 1; i < newestFirst.size(); ++i) {
            const QString longer = shown + separator() + entryText(newestFirst.at(i));
            if (!fits(longer))
                break;
            shown = longer;
        }
        return shown;
    }
    // Not even the newest fits: its department gives way first, then the end of the entry.
    const Entry& newest = newestFirst.first();
    const QString time = QLatin1Char(' ') + newest.time.toString(QStringLiteral("HH:mm"));
    for (QString department = withoutLast(newest.department); !department.isEmpty();
         department = withoutLast(department)) {
        const QString shortened
            = prefix() + newest.name + QLatin1Char(' ') + department + mark() + time;
        if (fits(shortened))
            return shortened;
    }
    const QString withoutDepartment = prefix() + newest.name + time;
    if (fits(withoutDepartment))
        return withoutDepartment;
    for (QString cut = withoutLast(withoutDepartment); cut.size() > prefix().size();
         cut = withoutLast(cut)) {
        if (fits(cut + mark()))
            return cut + mark();
    }
    return {};
}
