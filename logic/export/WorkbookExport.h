// Exports a list of people to an .xls workbook, grouped by department with subtotals and a total.
#pragma once

#include "logic/export/WorkbookSave.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class RowSet;
class RowTable;
class XlsWorkbook;
class XlsSheet;

// The export behind the person list's "导出数据" button. A plain logic class: it shows no
// message boxes; the window reports success through onSaved and failures through *error.
// Each step has a form for a RowTable, which the window's export thread works on (a copy of
// the list: no view follows it), and one for a RowSet that views may follow, which does the
// same through the set's table and keeps the views still meanwhile.
class WorkbookExport
{
public:
    // Texts of the group rows.
    static QString subtotalText() { return QStringLiteral("小计"); }
    static QString totalText() { return QStringLiteral("总计"); }

    // How a column's cells are written: as text (every list's own columns, so employee numbers
    // keep their leading zeros), or as numbers that a spreadsheet sorts as such: the arrived
    // list's first swipe as a time of day, its minutes late as a whole number.
    enum class CellKind { Text, Time, WholeNumber };
    // A column of the export by its field: how its cells are written and its heading in the
    // caption's row, empty for the lists' own columns, which have none. The arrived list's
    // time columns (ArrivalTimes::timeTextField(), lateField()) are "签到时间" and
    // "迟到（分钟）".
    struct Column
    {
        CellKind kind = CellKind::Text;
        QString heading;
    };
    static Column column(const QString& field);
    static QVector<CellKind> cellKinds(const QStringList& columnFields);
    // Writes a cell as its column's kind asks: a time of day or a whole number when its text is
    // one, else (an empty cell, a text edited in the grid) as text.
    static void putCell(XlsSheet& sheet, int row, int column, const QString& text, CellKind kind);

    // Where the file goes: the program's folder, and the folder that takes it when the
    // program's folder cannot be written (none when empty).
    struct Folders
    {
        QString program;
        QString fallback;
    };
    // The file that was written, whether it went to the fall-back folder, and whether that
    // was because the program folder's disk was full (else: that folder could not be written).
    struct Saved
    {
        QString fileName;
        bool inFallback = false;
        bool programDiskFull = false;
    };

    // What the print carries above the caption on every page: the meeting on the board, its
    // date as the board shows it ("会议日期：…"), and when the export ran.
    struct PageHeader
    {
        QString meetingName;
        QString meetingDate;
        QDateTime exportedAt;
    };
    // What else the export is told.
    struct Options
    {
        PageHeader header;
        // The file's name in the folder when it is not the caption's (targetFile()): the
        // operator chose to keep an existing file and save beside it (freeFileName()).
        QString fileName;
    };

    // The right part of the page header: the meeting's date, two blanks and "导出时间：" with
    // the export's date (the system's short date) and time of day in hours and minutes;
    // either part alone when the other is not known.
    static QString headerRight(const PageHeader& header);

    // The first of "<name>(2).xls", "<name>(3).xls", ... beside fileName ("<name>.xls") that
    // does not exist yet.
    static QString freeFileName(const QString& fileName);

    // "会议签到导出" in the user's documents folder.
    static QString documentsFallbackFolder();
    // What the window tells the operator once the file is written: where it is, with its
    // full path, and whether it went to the documents folder because the program's folder
    // could not be written or its disk was full ("磁盘已满").
    static QString savedMessage(const Saved& saved);
    // The caption of the button beside "确定" that opens the file's folder.
    static QString openFolderText() { return QStringLiteral("打开文件夹"); }

    // The order the export walks the set in: the set's own order (by department and number),
    // except that departments whose GBK texts are the same bytes but whose texts differ (such
    // as "研发😀" and "研发😃", both "研发?" in GBK) are put one after the other, ordered by
    // their Unicode text, so that each department's people stand together.
    static QVector<int> walkOrder(const RowTable& table);
    static QVector<int> walkOrder(const RowSet& set);

    // The sheet as rows of cell texts; row 0 is the caption, then the headings of the columns
    // that have one (column()) in their columns. set must already be sorted by
    // department and employee number; the walk (in walkOrder()) leaves it on the last person
    // it wrote. Person rows hold, for each of columnFields in order, the field's text, or an
    // empty cell when the set has no such field. After each department comes "小计" with the
    // department's number of people in the third column, and at the end "总计" with the
    // record count. Each row ends at its last non-empty cell, as a reader of the file sees it.
    // Departments (BMMC) are compared exactly, so "Dept" and "dept" are separate groups.
    // Raises a StationError when the set is closed.
    // progress (when given) hears the number of people walked, every thousand.
    static QList<QStringList> sheetRows(RowTable& table, const QStringList& columnFields,
        const QString& caption, const std::function<void(int rows)>& progress = {});
    static QList<QStringList> sheetRows(RowSet& set, const QStringList& columnFields,
        const QString& caption, const std::function<void(int rows)>& progress = {});

    // The name of the sheetNumber-th sheet (from 1) of a workbook of sheetCount sheets: the
    // caption with each character a sheet name cannot hold (: \ / ? * [ ], and an apostrophe
    // at either end) replaced by "_", cut to 31 characters; from the second sheet on it ends
    // in "(2)", "(3)", ..., and when there are several sheets every name is cut to leave room
    // for the longest such ending, so the names differ. An empty caption gives "Sheet1".
    static QString sheetName(const QString& caption, int sheetNumber, int sheetCount);

    // Width of each column in characters: the widest text of the column in GBK bytes (the
    // caption left out, the headings beside it counted), two more for the margins, from
    // Excel's default width up to 62.
    static QVector<double> columnWidths(const QList<QStringList>& rows);

    // Fills an empty workbook with the rows: up to 65,536 rows a sheet, each further sheet
    // beginning with the caption row again, so that the sheets in order, less their caption
    // rows, hold exactly the rows. On every sheet the caption is a bold title merged across
    // the used columns (up to the first heading beside it) and the caption's row is printed
    // at the top of every page; the print is A4 portrait, one page wide, with gridlines and
    // the footer "第 &P 页，共 &N 页". The page header holds the meeting's name at the left
    // (cut to fit the file) and headerRight() at the right. Below the caption's row, a cell
    // of a column whose kind (by column index; text where none is given) is Time and whose
    // text is a time "HH:mm:ss" is written as that time of day (format "hh:mm:ss"), one of a
    // WholeNumber column whose text is a whole number as that number; any other text stays
    // text.
    static void fillWorkbook(XlsWorkbook& workbook, const QList<QStringList>& rows,
        const QString& caption, const PageHeader& header = {}, const QVector<CellKind>& kinds = {});

    // The file the export writes: folder (with or without a trailing separator), then the
    // caption with each character that a file name cannot hold (/ \ : * ? " < > | and control
    // characters) replaced by "_", then ".xls".
    static QString targetFile(const QString& folder, const QString& caption);

    // Saves a file into folders.program as fileIn(folder) names it there; when no file can be
    // created there or its disk is full ("磁盘已满"), into folders.fallback instead (created
    // when missing, beside a file of that name there under freeFileName()). save writes one
    // file and says why it failed. True with *saved; false with *reason the Chinese reason,
    // which names the program's folder too when both failed.
    static bool saveInFolders(const Folders& folders,
        const std::function<QString(const QString& folder)>& fileIn,
        const std::function<WorkbookSave::Outcome(const QString& fileName, QString* reason)>& save,
        Saved* saved, QString* reason);

    // Saves a filled workbook as the export does: as targetFile(folders.program, caption), or
    // fileName in that folder; in folders.fallback (a free name beside a file of that name
    // there) when the program's folder cannot be written or its disk is full ("磁盘已满"). The
    // file written, or nothing and *error (when given): a Chinese text that names the file and
    // the reason.
    static std::optional<Saved> saveWorkbook(XlsWorkbook& book, const QString& caption,
        const Folders& folders, const QString& fileName, QString* error);

    // The whole export: sorts table by department and employee number, writes the workbook to
    // targetFile(folders.program, caption), or options.fileName in that folder, through a
    // QSaveFile (an existing file is replaced: the window asks first; a failure leaves the
    // previous file as it was and no partial file), calls onSaved when given, then restores
    // the sort the table had before. When no file can be created in the program's folder, the
    // file goes into folders.fallback instead, which is created when missing; a file of that
    // name there is kept, and the export takes freeFileName() beside it. A disk that fills while
    // the file is written is "磁盘已满": the file goes to folders.fallback in the same way, and
    // without a fall-back the text says to make room. Afterwards the current row
    // is the person the walk ended on (the last one by department and number), wherever the
    // restored sort puts them. On a failure returns false with *error (when given) a Chinese text
    // that names the file and the reason; the sort is restored all the same. A file that another
    // program holds open is kept, and the text says so in words. An exception raised by onSaved
    // itself is passed on, after the table has been restored. A temporary file that an earlier save
    // left behind (the program killed part-way) is removed first. progress as for sheetRows.
    // Touches nothing but table, so it may run on any thread that owns the table.
    static bool run(RowTable& table, const QStringList& columnFields, const QString& caption,
        const Folders& folders, const std::function<void(const Saved& saved)>& onSaved,
        QString* error, const std::function<void(int rows)>& progress = {},
        const Options& options = {});
    // The same for a set views follow: the set is sorted for the export and its view updates
    // are suspended while a copy of its rows is written and while onSaved runs; then the
    // updates resume, the sort is restored, and the set's current row is the walk's last
    // person, as for a table. User-interface thread only.
    static bool run(RowSet& set, const QStringList& columnFields, const QString& caption,
        const Folders& folders, const std::function<void(const Saved& saved)>& onSaved,
        QString* error, const std::function<void(int rows)>& progress = {},
        const Options& options = {});
};
