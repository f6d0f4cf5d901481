// Exports a list of people to an .xls workbook, grouped by department with subtotals and a total.
#include "logic/export/WorkbookExport.h"

#include "logic/export/WorkbookSave.h"

#include "data/DateTimeText.h"
#include "data/Gbk.h"
#include "data/RowSet.h"
#include "data/RowTable.h"
#include "data/StationError.h"
#include "data/SuspendViews.h"
#include "logic/tally/ArrivalTimes.h"
#include "workbook/XlsWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <optional>

namespace {

const QString DepartmentField = QStringLiteral("BMMC");
const QString ExportSort = QStringLiteral("BMMC;GH");
const QString PageFooter = QStringLiteral("第 &P 页，共 &N 页");
const QString ExportTimeLabel = QStringLiteral("导出时间：");

// Column widths in characters of the digit "0", the margins included.
constexpr int ColumnMargin = 2;
constexpr int MaxTextWidth = 60;
// The title's font is 12 points bold against the cells' 11: about a tenth wider.
constexpr double TitleWidthFactor = 1.1;

// Cells addressed from 1, as the layout counts them; rows and columns grow as needed.
class SheetGrid
{
public:
    void put(int row, int column, const QString& text)
    {
        while (m_rows.size() < row)
            m_rows.append(QStringList());
        QStringList& cells = m_rows[row - 1];
        while (cells.size() < column)
            cells.append(QString());
        cells[column - 1] = text;
    }

    // The rows, each without its trailing empty cells.
    QList<QStringList> take()
    {
        for (QStringList& cells : m_rows) {
            while (!cells.isEmpty() && cells.constLast().isEmpty())
                cells.removeLast();
        }
        return std::move(m_rows);
    }

private:
    QList<QStringList> m_rows;
};

// The department of a row; a table without the field counts as one department.
QString departmentOf(const RowTable& table, int departmentColumn, int row)
{
    return departmentColumn < 0 ? QString() : table.text(row, departmentColumn);
}

// Restores the sort the rows (a RowTable or a RowSet) had when the export ends, however it ends.
template <class Rows> class SortRestorer
{
public:
    explicit SortRestorer(Rows& rows)
        : m_rows(rows)
        , m_sortFields(rows.sortFields())
    {
    }

    ~SortRestorer()
    {
        if (!m_rows.isOpen())
            return;
        try {
            m_rows.sort(m_sortFields);
        } catch (const StationError&) {
            // The fields came from these rows, so this cannot fail while they stay open.
        }
    }

private:
    Rows& m_rows;
    const QString m_sortFields;
};

// A text cut to at most length UTF-16 units, never inside a surrogate pair.
QString cutTo(const QString& text, int length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

WorkbookExport::Column WorkbookExport::column(const QString& field)
{
    if (field == ArrivalTimes::timeTextField())
        return { CellKind::Time, QStringLiteral("签到时间") };
    if (field == ArrivalTimes::lateField())
        return { CellKind::WholeNumber, QStringLiteral("迟到（分钟）") };
    return {};
}

QVector<WorkbookExport::CellKind> WorkbookExport::cellKinds(const QStringList& columnFields)
{
    QVector<CellKind> kinds;
    kinds.reserve(columnFields.size());
    for (const QString& field : columnFields)
        kinds.append(column(field).kind);
    return kinds;
}

QString WorkbookExport::headerRight(const PageHeader& header)
{
    QString exported;
    if (header.exportedAt.isValid()) {
        exported = ExportTimeLabel + DateTimeText::formatDate(header.exportedAt.date())
            + QLatin1Char(' ') + header.exportedAt.time().toString(QStringLiteral("HH:mm"));
    }
    if (header.meetingDate.isEmpty() || exported.isEmpty())
        return header.meetingDate + exported;
    return header.meetingDate + QStringLiteral("  ") + exported;
}

QVector<int> WorkbookExport::walkOrder(const RowSet& set)
{
    return walkOrder(set.table());
}

QVector<int> WorkbookExport::walkOrder(const RowTable& table)
{
    QVector<int> order(table.recordCount());
    for (int row = 0; row < order.size(); ++row)
        order[row] = row;
    const int column = table.fieldIndex(DepartmentField);
    if (column < 0)
        return order;
    // The table is sorted by the departments' GBK bytes, so rows with the same bytes stand
    // together; only such a run with more than one text needs its rows regrouped. The sort
    // is stable, so each department keeps its people in employee-number order.
    int runStart = 0;
    QByteArray runKey;
    bool mixed = false;
    auto regroup = [&](int end) {
        if (mixed) {
            std::stable_sort(order.begin() + runStart, order.begin() + end,
                [&](int a, int b) { return table.text(a, column) < table.text(b, column); });
        }
    };
    for (int row = 0; row < order.size(); ++row) {
        const QString text = table.text(row, column);
        const QByteArray key = Gbk::encode(text);
        if (row == 0 || key != runKey) {
            regroup(row);
            runStart = row;
            runKey = key;
            mixed = false;
        } else if (!mixed && text != table.text(row - 1, column)) {
            mixed = true;
        }
    }
    regroup(int(order.size()));
    return order;
}

namespace {

// The sheet's rows of a table sorted for the export (as sheetRows() gives them), and in *lastRow
// the row the walk ends on (-1 when the table is empty).
QList<QStringList> walkRows(const RowTable& table, const QStringList& columnFields,
    const QString& caption, const std::function<void(int rows)>& progress, int* lastRow)
{
    if (!table.isOpen()) {
        throw StationError(QStringLiteral("数据集“%1”未打开，不能导出")
                               .arg(table.name().isEmpty() ? QStringLiteral("?") : table.name()));
    }
    SheetGrid grid;
    grid.put(1, 1, caption);
    for (int c = 1; c < columnFields.size(); ++c) {
        const QString heading = WorkbookExport::column(columnFields.at(c)).heading;
        if (!heading.isEmpty())
            grid.put(1, c + 1, heading);
    }

    // Fields do not change during the walk, so which columns exist is decided once.
    QList<int> columns;
    columns.reserve(columnFields.size());
    for (const QString& field : columnFields)
        columns.append(table.fieldIndex(field));
    const int departmentColumn = table.fieldIndex(DepartmentField);

    const QVector<int> order = WorkbookExport::walkOrder(table);
    QString department
        = order.isEmpty() ? QString() : departmentOf(table, departmentColumn, order.at(0));
    int row = 2;
    int count = 0;
    for (int k = 0; k < order.size(); ++k) {
        const int person = order.at(k);
        for (int c = 0; c < columns.size(); ++c) {
            if (columns.at(c) >= 0)
                grid.put(row, c + 1, table.text(person, columns.at(c)));
        }
        ++row;
        ++count;
        if (progress && (k + 1) % 1000 == 0)
            progress(k + 1);
        // After the last person the walk stays on them, so the last department gets its
        // subtotal below the loop, not here.
        const int now = k + 1 < order.size() ? order.at(k + 1) : person;
        const QString nowDepartment = departmentOf(table, departmentColumn, now);
        if (nowDepartment != department) {
            grid.put(row, 1, WorkbookExport::subtotalText());
            grid.put(row, 3, QString::number(count));
            department = nowDepartment;
            ++row;
            count = 0;
        }
    }
    *lastRow = order.isEmpty() ? -1 : order.constLast();
    grid.put(row, 1, WorkbookExport::subtotalText());
    grid.put(row, 3, QString::number(count));
    grid.put(row + 1, 1, WorkbookExport::totalText());
    grid.put(row + 1, 3, QString::number(table.recordCount()));
    return grid.take();
}

} // namespace

QList<QStringList> WorkbookExport::sheetRows(RowSet& set, const QStringList& columnFields,
    const QString& caption, const std::function<void(int rows)>& progress)
{
    int last = -1;
    QList<QStringList> rows = walkRows(set.table(), columnFields, caption, progress, &last);
    if (last >= 0)
        set.setCurrentRow(last);
    return rows;
}

QList<QStringList> WorkbookExport::sheetRows(RowTable& table, const QStringList& columnFields,
    const QString& caption, const std::function<void(int rows)>& progress)
{
    int last = -1;
    QList<QStringList> rows = walkRows(table, columnFields, caption, progress, &last);
    if (last >= 0)
        table.setCurrentRow(last);
    return rows;
}

QString WorkbookExport::sheetName(const QString& caption, int sheetNumber, int sheetCount)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    QString name = caption;
    for (QChar& c : name) {
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    }
    if (name.isEmpty())
        name = QStringLiteral("Sheet1");
    const int room = XlsSheet::MaxNameLength
        - (sheetCount > 1 ? int(QStringLiteral("(%1)").arg(sheetCount).size()) : 0);
    name = cutTo(name, room);
    // Excel refuses an apostrophe at either end of a sheet name.
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    if (name.endsWith(QLatin1Char('\'')))
        name[name.size() - 1] = QLatin1Char('_');
    if (sheetNumber > 1)
        name += QStringLiteral("(%1)").arg(sheetNumber);
    return name;
}

QVector<double> WorkbookExport::columnWidths(const QList<QStringList>& rows)
{
    QVector<int> widest;
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& cells = rows.at(row);
        if (row == 0 && cells.size() <= 1)
            continue;
        if (widest.size() < cells.size())
            widest.resize(cells.size(), 0);
        // The caption spans the merged columns; the headings beside it count.
        for (int column = row == 0 ? 1 : 0; column < cells.size(); ++column)
            widest[column] = std::max(widest.at(column), Gbk::byteLength(cells.at(column)));
    }
    QVector<double> widths;
    for (const int bytes : std::as_const(widest)) {
        widths.append(std::max(
            XlsSheet::DefaultColumnWidth, double(std::min(bytes, MaxTextWidth) + ColumnMargin)));
    }
    return widths;
}

void WorkbookExport::fillWorkbook(XlsWorkbook& workbook, const QList<QStringList>& rows,
    const QString& caption, const PageHeader& header, const QVector<CellKind>& kinds)
{
    int usedColumns = 1;
    for (const QStringList& cells : rows)
        usedColumns = std::max(usedColumns, int(cells.size()));
    // The headings beside the caption, and the columns the title spans: those before the
    // first heading.
    const QStringList headings = rows.isEmpty() ? QStringList() : rows.first().mid(1);
    int titleColumns = usedColumns;
    for (int c = 0; c < headings.size(); ++c) {
        if (!headings.at(c).isEmpty()) {
            titleColumns = c + 1;
            break;
        }
    }
    QVector<double> widths = columnWidths(rows);
    widths.resize(usedColumns, XlsSheet::DefaultColumnWidth);
    // The merged title must fit its columns: the last one takes what is missing.
    const double titleWidth = Gbk::byteLength(caption) * TitleWidthFactor + ColumnMargin;
    double sum = 0;
    for (int c = 0; c < titleColumns; ++c)
        sum += widths.at(c);
    if (sum < titleWidth) {
        double& last = widths[titleColumns - 1];
        last = std::min(last + titleWidth - sum, XlsSheet::MaxColumnWidth);
    }

    XlsSheet::PageSetup page;
    page.fitToPageWidth = true;
    page.printGridlines = true;
    page.centreHorizontally = true;
    page.repeatedRows = 1;
    page.footer = PageFooter;
    page.headerRight = headerRight(header);
    // A meeting name too long for the file's header loses its end, never the date and time.
    QString name = header.meetingName;
    do {
        page.headerLeft = name;
        name = cutTo(name, int(name.size()) - 1);
    } while (!page.headerLeft.isEmpty()
        && XlsSheet::headerCode(page).size() > XlsSheet::MaxHeaderLength);

    const int rowsPerSheet = XlsSheet::MaxRows - 1; // below each sheet's caption row
    const int bodyRows = std::max(0, int(rows.size()) - 1);
    const int sheetCount = std::max(1, (bodyRows + rowsPerSheet - 1) / rowsPerSheet);
    for (int s = 0; s < sheetCount; ++s) {
        XlsSheet& sheet = workbook.addSheet(sheetName(caption, s + 1, sheetCount));
        sheet.setCell(0, 0, caption, XlsSheet::CellStyle::Title);
        if (titleColumns > 1)
            sheet.mergeCells({ 0, 0, 0, titleColumns - 1 });
        for (int c = 0; c < headings.size(); ++c)
            sheet.setCell(0, c + 1, headings.at(c));
        const int first = 1 + s * rowsPerSheet;
        const int end = std::min(int(rows.size()), first + rowsPerSheet);
        for (int row = first; row < end; ++row) {
            const QStringList& cells = rows.at(row);
            for (int column = 0; column < cells.size(); ++column)
                putCell(sheet, row - first + 1, column, cells.at(column), kinds.value(column));
        }
        for (int column = 0; column < widths.size(); ++column)
            sheet.setColumnWidth(column, widths.at(column));
        sheet.setPageSetup(page);
    }
}

bool WorkbookExport::run(RowSet& set, const QStringList& columnFields, const QString& caption,
    const Folders& folders, const std::function<void(const Saved& saved)>& onSaved, QString* error,
    const std::function<void(int rows)>& progress, const Options& options)
{
    const SortRestorer<RowSet> restorer(set);
    // Resumed before the sort is restored: declared after the restorer.
    std::optional<SuspendViews> suspended;
    try {
        set.sort(ExportSort);
        set.first();
        suspended.emplace(std::initializer_list<RowSet*> { &set });
    } catch (const StationError&) {
        // A closed set, or one without the fields: the table's export below says so.
    }
    // The copy is in the set's order, so its rows are the set's rows by number.
    RowTable rows = set.table();
    const auto followWalk = [&set, &rows] {
        if (set.isOpen() && rows.isOpen() && rows.currentRow() >= 0)
            set.setCurrentRow(rows.currentRow());
    };
    const bool done = run(
        rows, columnFields, caption, folders,
        [&](const Saved& saved) {
            followWalk();
            if (onSaved)
                onSaved(saved);
        },
        error, progress, options);
    followWalk();
    return done;
}

bool WorkbookExport::saveInFolders(const Folders& folders,
    const std::function<QString(const QString& folder)>& fileIn,
    const std::function<WorkbookSave::Outcome(const QString& fileName, QString* reason)>& save,
    Saved* saved, QString* reason)
{
    using WorkbookSave::Outcome;
    *saved = { fileIn(folders.program), false, false };
    Outcome outcome = save(saved->fileName, reason);
    if ((outcome == Outcome::FolderUnusable || outcome == Outcome::DiskFull)
        && !folders.fallback.isEmpty()) {
        const QString programFolder
            = QDir::toNativeSeparators(QFileInfo(saved->fileName).absolutePath());
        const QString programReason = *reason;
        *saved = { fileIn(folders.fallback), true, outcome == Outcome::DiskFull };
        QDir().mkpath(folders.fallback);
        if (QFileInfo::exists(saved->fileName))
            saved->fileName = freeFileName(saved->fileName);
        outcome = save(saved->fileName, reason);
        if (outcome != Outcome::Saved) {
            *reason += QStringLiteral("；程序文件夹“%1”也不能写入（%2）")
                           .arg(programFolder, programReason);
        }
    } else if (outcome == Outcome::DiskFull) {
        *reason = QStringLiteral("磁盘已满，请腾出磁盘空间后重新导出");
    }
    return outcome == Outcome::Saved;
}

namespace {

// The file of an export in a folder: after the caption, or the name given.
QString fileIn(const QString& folder, const QString& caption, const QString& fileName)
{
    const QString byCaption = WorkbookExport::targetFile(folder, caption);
    return fileName.isEmpty() ? byCaption : QFileInfo(byCaption).dir().filePath(fileName);
}

} // namespace

std::optional<WorkbookExport::Saved> WorkbookExport::saveWorkbook(XlsWorkbook& book,
    const QString& caption, const Folders& folders, const QString& fileName, QString* error)
{
    Saved saved;
    QString reason;
    const bool done = saveInFolders(
        folders, [&](const QString& folder) { return fileIn(folder, caption, fileName); },
        [&book](const QString& file, QString* why) { return WorkbookSave::save(book, file, why); },
        &saved, &reason);
    if (done)
        return saved;
    if (error) {
        *error = QStringLiteral("无法导出到文件“%1”：%2")
                     .arg(QDir::toNativeSeparators(saved.fileName), reason);
    }
    return std::nullopt;
}

bool WorkbookExport::run(RowTable& table, const QStringList& columnFields, const QString& caption,
    const Folders& folders, const std::function<void(const Saved& saved)>& onSaved, QString* error,
    const std::function<void(int rows)>& progress, const Options& options)
{
    QString message;
    {
        const SortRestorer<RowTable> restorer(table);
        std::optional<Saved> saved;
        try {
            table.sort(ExportSort);
            table.first();
            XlsWorkbook book;
            fillWorkbook(book, sheetRows(table, columnFields, caption, progress), caption,
                options.header, cellKinds(columnFields));
            saved = saveWorkbook(book, caption, folders, options.fileName, &message);
        } catch (const StationError& e) {
            message = QStringLiteral("无法导出到文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(
                                   fileIn(folders.program, caption, options.fileName)),
                              e.message());
        }
        if (saved) {
            // Outside the try: an error raised by the caller's handler is the caller's own.
            if (onSaved)
                onSaved(*saved);
            return true;
        }
    }
    if (error)
        *error = message;
    return false;
}

void WorkbookExport::putCell(
    XlsSheet& sheet, int row, int column, const QString& text, CellKind kind)
{
    if (kind == CellKind::Time) {
        const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        if (time.isValid()) {
            // Spreadsheets count times in days.
            constexpr double MillisecondsADay = 24 * 60 * 60 * 1000;
            sheet.setNumber(row, column, time.msecsSinceStartOfDay() / MillisecondsADay,
                XlsSheet::NumberFormat::Time, text);
            return;
        }
    } else if (kind == CellKind::WholeNumber) {
        bool whole = false;
        const int number = text.toInt(&whole);
        if (whole) {
            sheet.setNumber(row, column, number, XlsSheet::NumberFormat::WholeNumber, text);
            return;
        }
    }
    sheet.setCell(row, column, text);
}
