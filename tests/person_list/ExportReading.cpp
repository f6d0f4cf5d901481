// Shared by the export tests: person sets from tables, and exported files read back with xlrd.
#include "tests/person_list/ExportReading.h"

#include "data/RowSet.h"
#include "logic/export/WorkbookExport.h"
#include "logic/tally/AttendanceTally.h"
#include "tests/workbook/ReferenceReaders.h"
#include "workbook/XlsSheet.h"

#include <QJsonArray>
#include <QTime>

#include <cmath>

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

QString shownNumber(const QJsonObject& number)
{
    const double value = number.value("value").toDouble();
    const QString format = number.value("format").toString();
    if (format == QLatin1String("hh:mm:ss"))
        return QTime::fromMSecsSinceStartOfDay(int(std::llround(value * 86400000.0)))
            .toString(QStringLiteral("HH:mm:ss"));
    if (format == QLatin1String("0"))
        return QString::number(std::llround(value));
    return QStringLiteral("<number %1 in format %2>").arg(value).arg(format);
}

Rows sheetRows(const QJsonObject& sheet)
{
    Rows rows = rowsOf(sheet.value("rows").toArray());
    for (const QJsonValue& value : sheet.value("numbers").toArray()) {
        const QJsonObject number = value.toObject();
        const int row = number.value("row").toInt();
        const int column = number.value("column").toInt();
        if (row < rows.size() && column < rows.at(row).size())
            rows[row][column] = shownNumber(number);
    }
    return rows;
}

Rows joinedRows(const QJsonObject& report)
{
    Rows rows;
    const QJsonArray sheets = report.value("sheets").toArray();
    for (int s = 0; s < sheets.size(); ++s) {
        const Rows sheetRows = ExportReading::sheetRows(sheets.at(s).toObject());
        rows += s == 0 ? sheetRows : sheetRows.mid(1);
    }
    return rows;
}

QString sheetFault(const QJsonObject& report, const QString& caption, const QStringList& captionRow)
{
    const QStringList firstRow = captionRow.isEmpty() ? QStringList { caption } : captionRow;
    // The title spans the columns up to the first heading beside it.
    int titleColumns = 0;
    for (int c = 1; c < firstRow.size() && titleColumns == 0; ++c) {
        if (!firstRow.at(c).isEmpty())
            titleColumns = c;
    }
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
        if (rows.isEmpty() || rows.first() != firstRow)
            return at + QStringLiteral("does not begin with the caption row");
        if (rows.size() > XlsSheet::MaxRows)
            return at + QStringLiteral("has %1 rows").arg(rows.size());
        int usedColumns = 1;
        for (const QStringList& cells : rows)
            usedColumns = std::max(usedColumns, int(cells.size()));
        const int merge = titleColumns > 0 ? titleColumns : usedColumns;
        const QJsonArray merged { QJsonArray { 0, 1, 0, merge } };
        if (merge > 1 && sheet.value("merged").toArray() != merged)
            return at + QStringLiteral("title not merged across the %1 columns").arg(merge);
        const QJsonArray styled = sheet.value("styledCells").toArray();
        const QJsonObject title = styled.isEmpty() ? QJsonObject() : styled.at(0).toObject();
        if (styled.size() != 1 || title.value("row").toInt() != 0
            || title.value("column").toInt() != 0 || !title.value("bold").toBool()
            || title.value("fontHeight").toInt() <= 220)
            return at + QStringLiteral("the caption alone is not bold and larger");
        // Number cells are the columns with headings only: times "hh:mm:ss", numbers "0".
        const QStringList types = stringsOf(sheet.value("cellTypes").toArray());
        const QStringList formats = stringsOf(sheet.value("cellFormats").toArray());
        const bool numbersAllowed = titleColumns > 0;
        const auto allowed = [numbersAllowed](const QStringList& found, const QString& text,
                                 const QStringList& numbers) {
            for (const QString& f : found) {
                if (f != text && !(numbersAllowed && numbers.contains(f)))
                    return false;
            }
            return found.contains(text);
        };
        if (!allowed(types, QStringLiteral("text"), { "xldate", "number" })
            || !allowed(formats, QStringLiteral("@"), { "hh:mm:ss", "0" }))
            return at + QStringLiteral("a cell is not text formatted \"@\"");
        for (const QJsonValue& value : sheet.value("numbers").toArray()) {
            const int column = value.toObject().value("column").toInt();
            if (firstRow.value(column).isEmpty() || value.toObject().value("row").toInt() == 0)
                return at + QStringLiteral("a number outside the columns with headings");
        }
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
