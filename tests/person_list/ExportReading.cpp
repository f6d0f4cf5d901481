// Shared by the export tests: person sets from tables, and exported files read back with xlrd.
#include "tests/person_list/ExportReading.h"

#include "data/RowSet.h"
#include "logic/export/WorkbookExport.h"
#include "logic/tally/AttendanceTally.h"
#include "tests/workbook/ReferenceReaders.h"
#include "workbook/XlsSheet.h"

#include <QJsonArray>

namespace ExportReading {

using ReferenceReaders::rowsOf;
using ReferenceReaders::stringsOf;

QStringList gridColumns()
{
    return { QStringLiteral("GH"), QStringLiteral("Name"), QStringLiteral("BMMC") };
}

void fillPeople(RowSet& set, const Rows& people)
{
    set.createInMemory(AttendanceTally::personFields());
    for (const QStringList& p : people)
        set.appendValues({ p.at(1), p.at(0), p.at(2) });
}

QStringList lines(const Rows& rows)
{
    QStringList out;
    for (const QStringList& cells : rows)
        out.append(cells.join(QLatin1Char('\t')));
    return out;
}

QJsonObject readWorkbook(const QString& path, QString* error)
{
    const QJsonObject report
        = ReferenceReaders::readWithXlrd(QStringLiteral("workbook"), path, error);
    if (report.isEmpty())
        return report;
    const QString log = report.value("log").toString();
    const QStringList problems = stringsOf(report.value("problems").toArray());
    if (!log.isEmpty() || !problems.isEmpty()) {
        *error = QStringLiteral("%1: %2%3").arg(path, log, problems.mid(0, 5).join('\n'));
        return QJsonObject();
    }
    return report;
}

Rows joinedRows(const QJsonObject& report)
{
    Rows rows;
    const QJsonArray sheets = report.value("sheets").toArray();
    for (int s = 0; s < sheets.size(); ++s) {
        const Rows sheetRows = rowsOf(sheets.at(s).toObject().value("rows").toArray());
        rows += s == 0 ? sheetRows : sheetRows.mid(1);
    }
    return rows;
}

QString sheetFault(const QJsonObject& report, const QString& caption)
{
    const QJsonArray sheets = report.value("sheets").toArray();
    if (sheets.isEmpty())
        return QStringLiteral("no sheet");
    for (int s = 0; s < sheets.size(); ++s) {
        const QJsonObject sheet = sheets.at(s).toObject();
        const QString name = sheet.value("name").toString();
        const QString at = QStringLiteral("sheet %1 (%2): ").arg(s + 1).arg(name);
        if (name != WorkbookExport::sheetName(caption, s + 1, int(sheets.size())))
            return at + QStringLiteral("not named after the caption");
        const Rows rows = rowsOf(sheet.value("rows").toArray());
        if (rows.isEmpty() || rows.first() != QStringList { caption })
            return at + QStringLiteral("does not begin with the caption row");
        if (rows.size() > XlsSheet::MaxRows)
            return at + QStringLiteral("has %1 rows").arg(rows.size());
        int usedColumns = 1;
        for (const QStringList& cells : rows)
            usedColumns = std::max(usedColumns, int(cells.size()));
        const QJsonArray merged { QJsonArray { 0, 1, 0, usedColumns } };
        if (usedColumns > 1 && sheet.value("merged").toArray() != merged)
            return at
                + QStringLiteral("title not merged across the %1 used columns").arg(usedColumns);
        const QJsonArray styled = sheet.value("styledCells").toArray();
        const QJsonObject title = styled.isEmpty() ? QJsonObject() : styled.at(0).toObject();
        if (styled.size() != 1 || title.value("row").toInt() != 0
            || title.value("column").toInt() != 0 || !title.value("bold").toBool()
            || title.value("fontHeight").toInt() <= 220)
            return at + QStringLiteral("the caption alone is not bold and larger");
        if (stringsOf(sheet.value("cellTypes").toArray()) != QStringList { "text" }
            || stringsOf(sheet.value("cellFormats").toArray()) != QStringList { "@" })
            return at + QStringLiteral("a cell is not text formatted \"@\"");
        if (stringsOf(sheet.value("columnFormats").toArray())
            != QStringList(XlsSheet::MaxColumns, QStringLiteral("@")))
            return at + QStringLiteral("a column is not formatted \"@\"");
        const QJsonObject titles = sheet.value("printTitles").toObject();
        if (titles.value("sheet").toInt(-1) != s || titles.value("firstRow").toInt(-1) != 0
            || titles.value("lastRow").toInt(-1) != 0)
            return at + QStringLiteral("row 1 is not printed on every page");
        const QJsonObject page = sheet.value("page").toObject();
        if (page.value("paper").toInt() != 9 || !page.value("portrait").toBool()
            || !page.value("fitToPage").toBool() || page.value("fitWidth").toInt() != 1
            || page.value("fitHeight").toInt() != 0 || !page.value("printGridlines").toBool())
            return at + QStringLiteral("not printed A4 portrait, one page wide, with gridlines");
        if (page.value("footer").toString() != QStringLiteral("&C第 &P 页，共 &N 页"))
            return at + QStringLiteral("footer is \"%1\"").arg(page.value("footer").toString());
    }
    return QString();
}

} // namespace ExportReading
