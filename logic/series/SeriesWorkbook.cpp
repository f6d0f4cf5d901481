// The attendance series' workbook: the people's sheets, a meeting a column, and the departments'.
#include "logic/series/SeriesWorkbook.h"

#include "data/Gbk.h"
#include "logic/export/WorkbookExport.h"
#include "workbook/XlsWorkbook.h"

#include <QTime>

#include <algorithm>

namespace {

constexpr int ColumnMargin = 2;
constexpr int MaxTextWidth = 60;
// The longest piece of a heading that must stay on one line: a date ("2027-01-04").
constexpr int HeadingWordBytes = 10;

QStringList countCells(const SeriesTable::Counts& c)
{
    return { QString::number(c.attended), QString::number(c.late), QString::number(c.absent),
        QString::number(c.away) };
}

// Writes rows into a sheet: the title over the first titleColumns columns, bold and merged, the
// headings below it wrapped in their row; the columns from firstCounts on hold numbers, the
// others times where a text is one.
void writeSheet(XlsSheet& sheet, const QList<QStringList>& rows, int titleColumns, int firstCounts,
    const QString& title, const QDateTime& exportedAt)
{
    sheet.setCell(0, 0, rows.value(0).value(0), XlsSheet::CellStyle::Title);
    if (titleColumns > 1)
        sheet.mergeCells({ 0, 0, 0, titleColumns - 1 });
    QVector<int> widest;
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList& cells = rows.at(r);
        if (widest.size() < cells.size())
            widest.resize(cells.size(), 0);
        for (int c = 0; c < cells.size(); ++c) {
            const int bytes = Gbk::byteLength(cells.at(c));
            if (r < SeriesWorkbook::HeadRows) {
                // A heading wraps over its lines: the column need only hold a line's share,
                // and a word or a time a line.
                const int line = (bytes + XlsSheet::HeadingLines - 1) / XlsSheet::HeadingLines;
                widest[c] = std::max(widest.at(c), std::max(line + 1, HeadingWordBytes));
                sheet.setCell(r, c, cells.at(c), XlsSheet::CellStyle::Heading);
            } else {
                widest[c] = std::max(widest.at(c), bytes);
                // A time of day where the text is one, a whole number in a count column, else text.
                WorkbookExport::putCell(sheet, r, c, cells.at(c),
                    c >= firstCounts ? WorkbookExport::CellKind::WholeNumber
                                     : WorkbookExport::CellKind::Time);
            }
        }
    }
    QVector<double> widths;
    for (const int bytes : std::as_const(widest)) {
        widths << std::max(
            XlsSheet::DefaultColumnWidth, double(std::min(bytes, MaxTextWidth) + ColumnMargin));
    }
    // The merged title must fit its columns: the last of them takes what is missing. Its type
    // is 12 points bold against the cells' 11: about a tenth wider.
    const double titleWidth = Gbk::byteLength(rows.value(0).value(0)) * 1.1 + ColumnMargin;
    double sum = 0;
    for (int c = 0; c < titleColumns && c < widths.size(); ++c)
        sum += widths.at(c);
    if (sum < titleWidth && titleColumns <= widths.size()) {
        double& last = widths[titleColumns - 1];
        last = std::min(last + titleWidth - sum, XlsSheet::MaxColumnWidth);
    }
    for (int c = 0; c < widths.size(); ++c)
        sheet.setColumnWidth(c, widths.at(c));
    XlsSheet::PageSetup page;
    // A meeting a column: the paper's long side across.
    page.landscape = true;
    page.fitToPageWidth = true;
    page.printGridlines = true;
    page.centreHorizontally = true;
    page.repeatedRows = SeriesWorkbook::HeadRows;
    page.footer = QStringLiteral("第 &P 页，共 &N 页");
    page.headerLeft = title;
    page.headerRight = WorkbookExport::headerRight({ QString(), QString(), exportedAt });
    sheet.setPageSetup(page);
}

} // namespace

namespace SeriesWorkbook {

QStringList personHeadings()
{
    return { QStringLiteral("部门"), QStringLiteral("工号"), QStringLiteral("姓名") };
}

QStringList countHeadings()
{
    return { QStringLiteral("出席"), QStringLiteral("迟到"), QStringLiteral("未到"),
        QStringLiteral("公出请假") };
}

QStringList departmentHeadings()
{
    return QStringList { QStringLiteral("部门"), QStringLiteral("人数") } + countHeadings();
}

QList<SheetPart> spread(int meetings)
{
    QList<SheetPart> parts;
    for (int first = 0; first < meetings; first += MeetingsPerSheet)
        parts << SheetPart { first, std::min(MeetingsPerSheet, meetings - first) };
    if (parts.isEmpty())
        parts << SheetPart {};
    return parts;
}

QString peopleSheetName(int sheetNumber, int sheetCount)
{
    return WorkbookExport::sheetName(QStringLiteral("出勤统计"), sheetNumber, sheetCount);
}

QString departmentSheetName()
{
    return QStringLiteral("各部门");
}

QList<QStringList> peopleRows(const QList<SeriesMeeting>& meetings,
    const QList<SeriesTable::Person>& people, const SheetPart& part, const QString& title)
{
    QList<QStringList> rows;
    rows.reserve(people.size() + HeadRows);
    rows << QStringList { title };
    QStringList headings = personHeadings();
    for (int m = part.firstMeeting; m < part.firstMeeting + part.meetings; ++m)
        headings << meetings.value(m).heading();
    rows << headings + countHeadings();
    for (const SeriesTable::Person& p : people) {
        QStringList cells { p.department, p.gh, p.name };
        for (int m = part.firstMeeting; m < part.firstMeeting + part.meetings; ++m)
            cells << p.cells.value(m);
        rows << cells + countCells(p.counts);
    }
    return rows;
}

QList<QStringList> departmentRows(
    const QList<SeriesTable::Department>& departments, const SeriesTable::Counts& total)
{
    QList<QStringList> rows;
    rows << QStringList { QStringLiteral("各部门出勤统计") } << departmentHeadings();
    int people = 0;
    for (const SeriesTable::Department& d : departments) {
        rows << QStringList { d.name, QString::number(d.people) } + countCells(d.counts);
        people += d.people;
    }
    rows << QStringList { WorkbookExport::totalText(), QString::number(people) }
            + countCells(total);
    return rows;
}

void fill(XlsWorkbook& workbook, const QList<SeriesMeeting>& meetings,
    const QList<SeriesTable::Person>& people, const QDateTime& exportedAt)
{
    const QString title = SeriesMeetings::title(meetings);
    const QList<SheetPart> parts = spread(int(meetings.size()));
    for (int s = 0; s < parts.size(); ++s) {
        XlsSheet& sheet = workbook.addSheet(peopleSheetName(s + 1, int(parts.size())));
        writeSheet(sheet, peopleRows(meetings, people, parts.at(s), title), PersonColumns,
            PersonColumns + parts.at(s).meetings, title, exportedAt);
    }
    XlsSheet& departments = workbook.addSheet(departmentSheetName());
    writeSheet(departments,
        departmentRows(SeriesTable::departments(people), SeriesTable::total(people)), 2, 1, title,
        exportedAt);
}

} // namespace SeriesWorkbook
