// The person list's search: finds a person by the start of the employee number or part of the name.
#include "logic/people/PersonSearch.h"

#include "data/DB_Common.h"
#include "data/RowSet.h"

#include <algorithm>

namespace {

bool matchesTrimmed(const RowSet& set, int row, int ghColumn, int nameColumn, const QString& text)
{
    if (ghColumn >= 0 && set.text(row, ghColumn).startsWith(text, Qt::CaseInsensitive))
        return true;
    return nameColumn >= 0 && set.text(row, nameColumn).contains(text, Qt::CaseInsensitive);
}

} // namespace

bool PersonSearch::matches(const RowSet& set, int row, const QString& text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty() || !set.isOpen() || row < 0 || row >= set.recordCount())
        return false;
    return matchesTrimmed(set, row, set.fieldIndex(QStringLiteral("GH")),
        set.fieldIndex(QStringLiteral("Name")), wanted);
}

int PersonSearch::find(const RowSet& set, const QString& text, int fromRow)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty() || !set.isOpen())
        return -1;
    const int count = set.recordCount();
    if (count == 0)
        return -1;
    const int ghColumn = set.fieldIndex(QStringLiteral("GH"));
    const int nameColumn = set.fieldIndex(QStringLiteral("Name"));
    const int start = fromRow >= 0 && fromRow < count ? fromRow : 0;
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        if (matchesTrimmed(set, row, ghColumn, nameColumn, wanted))
            return row;
    }
    return -1;
}

QList<int> PersonSearch::matchingRows(const RowSet& set, const QString& text)
{
    QList<int> rows;
    const QString wanted = text.trimmed();
    if (wanted.isEmpty() || !set.isOpen())
        return rows;
    const int ghColumn = set.fieldIndex(QStringLiteral("GH"));
    const int nameColumn = set.fieldIndex(QStringLiteral("Name"));
    const int count = set.recordCount();
    for (int row = 0; row < count; ++row) {
        if (matchesTrimmed(set, row, ghColumn, nameColumn, wanted))
            rows << row;
    }
    return rows;
}

PersonSearch::Hit PersonSearch::pick(const QList<int>& positions, int from)
{
    Hit hit;
    hit.count = int(positions.size());
    if (positions.isEmpty())
        return hit;
    const auto at = std::lower_bound(positions.cbegin(), positions.cend(), from);
    const int i = at == positions.cend() ? 0 : int(at - positions.cbegin());
    hit.position = positions.at(i);
    hit.ordinal = i + 1;
    return hit;
}

QString PersonSearch::hitText(const Hit& hit)
{
    if (hit.count == 0)
        return QStringLiteral("没有找到");
    return QStringLiteral("第 %1/%2 个").arg(hit.ordinal).arg(hit.count);
}

PersonSearch::Whereabouts PersonSearch::findIn(const RowSet& set, const QString& text, Place place)
{
    Whereabouts where;
    const int row = find(set, text, 0);
    if (row < 0)
        return where;
    where.place = place;
    where.gh = set.text(row, set.fieldIndex(QStringLiteral("GH"))).trimmed();
    where.name = set.text(row, set.fieldIndex(QStringLiteral("Name"))).trimmed();
    where.row = row;
    return where;
}

QList<PersonSearch::Whereabouts> PersonSearch::employees(
    Connection& connection, const QString& text)
{
    QList<Whereabouts> found;
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return found;
    RowSet set(QStringLiteral("cds_yg"));
    if (!OpenSql(connection, set,
            QStringLiteral("select GH, XM from T_GLZX_YGWH where GH = ? or XM = ? order by GH"),
            { wanted, wanted }))
        return found;
    const int gh = set.fieldIndex(QStringLiteral("GH"));
    const int name = set.fieldIndex(QStringLiteral("XM"));
    for (int row = 0; row < set.recordCount() && found.size() < 5; ++row) {
        Whereabouts where;
        where.place = Place::Unregistered;
        where.gh = set.text(row, gh).trimmed();
        where.name = set.text(row, name).trimmed();
        found << where;
    }
    return found;
}

QString PersonSearch::whereText(const Whereabouts& where, const QString& text)
{
    switch (where.place) {
    case Place::Arrived:
        return where.arrivedAt.isValid()
            ? QStringLiteral("%1 已于 %2 签到")
                  .arg(where.name, where.arrivedAt.toString(QStringLiteral("HH:mm")))
            : QStringLiteral("%1 已签到").arg(where.name);
    case Place::Away:
        return QStringLiteral("%1 公出请假").arg(where.name);
    case Place::Expected:
        return QStringLiteral("%1 在应到名单中").arg(where.name);
    case Place::Unregistered:
        return QStringLiteral("%1（%2）不在本会议名单中").arg(where.name, where.gh);
    case Place::Unknown:
        break;
    }
    return QStringLiteral("找不到“%1”").arg(text.trimmed());
}
