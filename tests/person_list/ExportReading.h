// Shared by the export tests: person sets from tables, and exported files read back with xlrd.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class RowSet;

namespace ExportReading {

using Rows = QList<QStringList>;

// The grid's columns, in order.
QStringList gridColumns();

// Fills an in-memory person set; each person is {GH, Name, BMMC}, in arrival order.
void fillPeople(RowSet& set, const Rows& people);

// One line per row, cells separated by tabs, so a difference shows as text.
QStringList lines(const Rows& rows);

// Reads an .xls file with read_xls.py (xlrd, formatting included). The report, or an empty
// object and *error when the file cannot be read or xlrd or the record check finds fault.
QJsonObject readWorkbook(const QString& path, QString* error);

// A number cell of the report as its format shows it: "hh:mm:ss" as "08:27:05", "0" as the
// whole number.
QString shownNumber(const QJsonObject& number);
// The rows of one sheet of the report, number cells as they are shown.
Rows sheetRows(const QJsonObject& sheet);
// The rows of the report's sheets in order, each sheet after the first without its caption
// row, number cells as they are shown: what the export's rows were, if the sheets are right.
Rows joinedRows(const QJsonObject& report);

// Checks what every exported sheet must be: named after the caption ("…(2)" from the second
// on), opening with the caption as a bold title merged across the used columns and printed
// on every page, every cell and column text-formatted "@", A4 portrait one page wide with
// gridlines and the page footer, no sheet over 65,536 rows. The first fault found, or an
// empty text. With captionRow, the first row is that (the caption, then headings of columns
// beside it): the title is merged up to the first heading, and the columns with headings may
// hold number cells, times formatted "hh:mm:ss" and numbers "0".
QString sheetFault(
    const QJsonObject& report, const QString& caption, const QStringList& captionRow = {});

} // namespace ExportReading
