// The list window's export: the replace question, the export thread behind a progress box.
#pragma once

#include "data/RowTable.h"
#include "logic/export/WorkbookExport.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace ListExport {

// What one export writes: a copy of the list taken when the button was pressed (the board goes
// on meanwhile and no view follows the copy), its columns, the caption it is saved under, the
// program's folder (with a trailing "/") and the meeting printed at the top of every page.
struct Request
{
    RowTable rows;
    QStringList columns;
    QString caption;
    QString programFolder;
    QString meetingName;
    QString meetingDate;
};

// Asks before replacing a file of an earlier export (replace, save beside it, or cancel),
// writes the workbook on a worker thread while the window waits behind a progress box, then
// says where the file went and offers to open its folder. Raises a StationError with the
// export's own words when nothing was saved; returns quietly when the operator cancels.
void run(QWidget* window, const Request& request);

// The question before a file of an earlier export or report is replaced, with the box's title:
// "文件“…”已存在。替换它，还是另存为新文件“…”？" with 替换, 另存为新文件 (beside: the new file's
// name) and 取消.
enum class Replace { Replace, Beside, Cancel };
Replace askReplace(
    QWidget* window, const QString& title, const QString& target, const QString& beside);
// Before a workbook is written over a file of an earlier one: replace it, save beside it (the
// free name goes into *fileName) or cancel (false). True at once when there is no such file.
bool askReplace(QWidget* window, const QString& target, QString* fileName, const QString& title);
// Where the file went, with "打开文件夹" beside "确定".
void tellSaved(QWidget* window, const WorkbookExport::Saved& where);

} // namespace ListExport
