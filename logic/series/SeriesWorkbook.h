// The attendance series' workbook: the people's sheets, a meeting a column, and the departments'.
#pragma once

#include "logic/series/SeriesMeetings.h"
#include "logic/series/SeriesTable.h"
#include "workbook/XlsSheet.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class XlsWorkbook;

namespace SeriesWorkbook {

// Every people's sheet begins with 部门, 工号, 姓名 and ends with the series' counts 出席, 迟到,
// 未到, 公出请假; the meetings between them fill what the format's 256 columns leave.
constexpr int PersonColumns = 3;
constexpr int CountColumns = 4;
constexpr int MeetingsPerSheet = XlsSheet::MaxColumns - PersonColumns - CountColumns;
// Above the people: the title row, then the headings.
constexpr int HeadRows = 2;

QStringList personHeadings();
QStringList countHeadings();
QStringList departmentHeadings(); // 部门, 人数, then the counts

// The meetings of each people's sheet: the first one's index and how many; one sheet at least.
struct SheetPart
{
    int firstMeeting = 0;
    int meetings = 0;
    bool operator==(const SheetPart& other) const
    {
        return firstMeeting == other.firstMeeting && meetings == other.meetings;
    }
};
QList<SheetPart> spread(int meetings);

// The sheets' names: "出勤统计", "出勤统计(2)", ... and "各部门".
QString peopleSheetName(int sheetNumber, int sheetCount);
QString departmentSheetName();

// The rows of a people's sheet as texts, title and headings included: what a reader shows.
QList<QStringList> peopleRows(const QList<SeriesMeeting>& meetings,
    const QList<SeriesTable::Person>& people, const SheetPart& part, const QString& title);
// The departments' rows, title and headings included, "总计" last.
QList<QStringList> departmentRows(
    const QList<SeriesTable::Department>& departments, const SeriesTable::Counts& total);

// Fills an empty workbook: the people's sheets, then the departments'. An arrival's cell is
// its time of day ("hh:mm:ss"), the counts are whole numbers, every other cell text; the
// headings wrap in their row. Each sheet prints A4 landscape one page wide with gridlines, its
// title and headings on every page, the title at the header's left and the export's time at
// its right, "第 1 页，共 N 页" below.
void fill(XlsWorkbook& workbook, const QList<SeriesMeeting>& meetings,
    const QList<SeriesTable::Person>& people, const QDateTime& exportedAt);

} // namespace SeriesWorkbook
