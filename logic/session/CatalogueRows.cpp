// Finds meetings among the catalogue's rows: a row by its selector item, and the meeting numbers
// that more than one row of the register carries.
#include "logic/session/CatalogueRows.h"

#include "data/RowTable.h"
#include "logic/session/MeetingSelection.h"

#include <QHash>

QString CatalogueRows::numberKey(const QString& hybhText)
{
    const QString text = hybhText.trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok ? QString::number(n) : text;
}

QList<CatalogueRows::Duplicate> CatalogueRows::duplicates(const RowTable& catalogue)
{
    QList<Duplicate> out;
    if (!catalogue.isOpen())
        return out;
    const int column = catalogue.fieldIndex(QStringLiteral("HYBH"));
    if (column < 0)
        return out;
    QHash<QString, int> counts;
    QStringList order;
    for (int row = 0; row < catalogue.recordCount(); ++row) {
        const QString key = numberKey(catalogue.text(row, column));
        if (counts[key]++ == 0)
            order << key;
    }
    for (const QString& key : order) {
        if (counts.value(key) > 1)
            out << Duplicate { key, counts.value(key) };
    }
    return out;
}

int CatalogueRows::rowsOfNumber(const RowTable& catalogue, int number)
{
    if (!catalogue.isOpen())
        return 0;
    const int column = catalogue.fieldIndex(QStringLiteral("HYBH"));
    if (column < 0)
        return 0;
    int rows = 0;
    for (int row = 0; row < catalogue.recordCount(); ++row) {
        bool ok = false;
        if (catalogue.text(row, column).trimmed().toInt(&ok) == number && ok)
            ++rows;
    }
    return rows;
}

int CatalogueRows::rowOfItem(const QStringList& items, const QString& item, int preferred)
{
    if (preferred >= 0 && preferred < items.size() && items.at(preferred) == item)
        return preferred;
    return int(items.indexOf(item));
}

int CatalogueRows::firstOfNumber(const QStringList& items, const QString& numberText)
{
    const QString number = numberText.trimmed();
    if (number.isEmpty())
        return -1;
    for (int i = 0; i < items.size(); ++i) {
        if (MeetingSelection::numberText(items.at(i)).trimmed() == number)
            return i;
    }
    return -1;
}

QString CatalogueRows::duplicateReport(const QList<Duplicate>& duplicates)
{
    QStringList lines;
    for (const Duplicate& d : duplicates) {
        lines << QStringLiteral(
            "会议编号 %1 在会议登记表中出现 %2 次，这些会议共用同一份参会名单。")
                     .arg(d.number)
                     .arg(d.rows);
    }
    return lines.join(QLatin1Char('\n'));
}
