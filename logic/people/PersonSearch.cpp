// The person list's search: finds a person by the start of the employee number or part of the name.
#include "logic/people/PersonSearch.h"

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
