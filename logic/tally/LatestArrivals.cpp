// The board's line of the latest arrivals: "最新签到：张伟 文学院 08:29 · 李娜 后勤处 08:28 · …",
// newest first, as many whole entries as fit.
#include "logic/tally/LatestArrivals.h"

#include "data/Gbk.h"
#include "data/RowTable.h"
#include "logic/people/PersonName.h"
#include "logic/tally/ArrivalTimes.h"

#include <algorithm>
#include <vector>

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
    return entries(arrived, ArrivalTimes::all(arrived));
}

QList<LatestArrivals::Entry> LatestArrivals::entries(
    const RowTable& arrived, const QList<StoredTime>& times)
{
    QList<Entry> out;
    const int name = arrived.fieldIndex(QStringLiteral("Name"));
    const int gh = arrived.fieldIndex(QStringLiteral("GH"));
    const int department = arrived.fieldIndex(QStringLiteral("BMMC"));
    if (!arrived.isOpen() || name < 0 || gh < 0 || department < 0
        || !arrived.hasField(AttendanceTally::SignInTimeField)
        || times.size() != arrived.recordCount())
        return out;
    // The rows are ordered by their times alone; only the newest few are made into entries.
    std::vector<int> rows;
    rows.reserve(size_t(times.size()));
    for (int r = 0; r < int(times.size()); ++r) {
        if (times[r].isValid()) // no swipe time: not among the latest
            rows.push_back(r);
    }
    std::stable_sort(
        rows.begin(), rows.end(), [&times](int a, int b) { return times[a] > times[b]; });
    rows.resize(std::min(rows.size(), size_t(MostShown)));
    for (int r : rows) {
        out << Entry { onLine(PersonName::shown(arrived.text(r, name), arrived.text(r, gh)),
                           NameBytes),
            onLine(arrived.text(r, department), DepartmentBytes), times[r] };
    }
    return out;
}

QString LatestArrivals::entryText(const Entry& entry)
{
    QString text = entry.name;
    if (!entry.department.isEmpty())
        text += QLatin1Char(' ') + entry.department;
    return text + QLatin1Char(' ') + entry.time.minuteText();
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
    const QString time = QLatin1Char(' ') + newest.time.minuteText();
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
