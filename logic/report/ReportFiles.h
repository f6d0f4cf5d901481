// The report's two files: the workbook of its parts, their names, and saving both where the
// exports save, with the exports' fall-back folder and texts.
#pragma once

#include "logic/export/WorkbookExport.h"
#include "logic/report/MeetingReport.h"

#include <QByteArray>
#include <QString>

#include <functional>

class XlsWorkbook;

namespace ReportFiles {

// The sheets' names in order: 概况, then the parts' (各部门, 未到, 公出请假, 迟到, 手动签到, 实到).
QString summarySheetName();
// Fills an empty workbook with one sheet per part, each printed as an export is (A4 portrait,
// one page wide, gridlines, the caption on every page, the meeting in the page header, "第 &P
// 页，共 &N 页" below): 概况 holds the meeting's lines, the figures and the data's moment; every
// other sheet its part's column titles and rows, counts as numbers and times as times of day.
void fillWorkbook(XlsWorkbook& book, const MeetingReport& report, const QDateTime& writtenAt);

// The files in folder (with or without a trailing separator) for a stem: "<stem>.pdf" and
// "<stem>.xls".
QString pdfFile(const QString& folder, const QString& stem);
QString xlsFile(const QString& folder, const QString& stem);
// The first stem "<stem>(2)", "<stem>(3)", ... for which neither file is in folder.
QString freeStem(const QString& folder, const QString& stem);

// Where the two files went.
struct Written
{
    WorkbookExport::Saved pdf;
    WorkbookExport::Saved xls;
};

// Writes the PDF's bytes and the workbook as "<stem>.pdf" and "<stem>.xls" into
// folders.program, or where the exports' fall-back takes them (a folder that cannot be written,
// "磁盘已满"); the workbook follows the PDF into the fall-back folder. An existing file is
// replaced (the window asks first). False with *error, the Chinese text that names the file
// and the reason. Touches only its arguments: any thread.
bool write(const MeetingReport& report, const QByteArray& pdf,
    const WorkbookExport::Folders& folders, const QString& stem, const QDateTime& writtenAt,
    Written* written, QString* error);

// What the list window says once both are written: "会议报告已生成：" and the two paths.
QString writtenText(const Written& written);

} // namespace ReportFiles
