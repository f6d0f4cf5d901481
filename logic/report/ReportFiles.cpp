// The report's two files: its workbook, their names, and saving both where the exports save.
#include "logic/report/ReportFiles.h"

#include "data/StationError.h"
#include "logic/export/WorkbookSave.h"
#include "workbook/XlsWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

namespace ReportFiles {

namespace {

using Cell = MeetingReport::Part::Cell;

WorkbookExport::CellKind kindOf(Cell cell)
{
    switch (cell) {
    case Cell::WholeNumber:
        return WorkbookExport::CellKind::WholeNumber;
    case Cell::Time:
        return WorkbookExport::CellKind::Time;
    default:
        return WorkbookExport::CellKind::Text;
    }
}

QString inFolder(const QString& folder, const QString& name)
{
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path + name;
}

} // namespace

QString summarySheetName()
{
    return QStringLiteral("概况");
}

void fillWorkbook(XlsWorkbook& book, const MeetingReport& report, const QDateTime& writtenAt)
{
    const WorkbookExport::PageHeader header { report.meetingName(),
        QStringLiteral("会议日期：") + report.meetingLines().value(2).value, writtenAt };
    using Kind = WorkbookExport::CellKind;

    QList<QStringList> summary { { summarySheetName() },
        { QStringLiteral("项目"), QStringLiteral("内容") } };
    for (const MeetingReport::Figure& line : report.meetingLines())
        summary << QStringList { line.label, line.value };
    for (const MeetingReport::Figure& figure : report.figures())
        summary << QStringList { figure.label, figure.value };
    summary << QStringList { QStringLiteral("数据时间"),
        report.dataTimeText().mid(QStringLiteral("数据时间：").size()) };
    WorkbookExport::fillWorkbook(
        book, summary, summarySheetName(), header, { Kind::Text, Kind::WholeNumber });

    for (const MeetingReport::Part& part : report.parts()) {
        QList<QStringList> rows { { part.name }, part.columns };
        rows << part.rows;
        QVector<Kind> kinds;
        for (const Cell cell : part.cells)
            kinds << kindOf(cell);
        WorkbookExport::fillWorkbook(book, rows, part.name, header, kinds);
    }
}

QString pdfFile(const QString& folder, const QString& stem)
{
    return inFolder(folder, stem + QStringLiteral(".pdf"));
}

QString xlsFile(const QString& folder, const QString& stem)
{
    return inFolder(folder, stem + QStringLiteral(".xls"));
}

QString freeStem(const QString& folder, const QString& stem)
{
    for (int number = 2;; ++number) {
        const QString candidate = QStringLiteral("%1(%2)").arg(stem).arg(number);
        if (!QFileInfo::exists(pdfFile(folder, candidate))
            && !QFileInfo::exists(xlsFile(folder, candidate)))
            return candidate;
    }
}

bool write(const MeetingReport& report, const QByteArray& pdf,
    const WorkbookExport::Folders& folders, const QString& stem, const QDateTime& writtenAt,
    Written* written, QString* error)
{
    QString reason;
    const bool pdfSaved = WorkbookExport::saveInFolders(
        folders, [&stem](const QString& folder) { return pdfFile(folder, stem); },
        [&pdf](const QString& fileName, QString* why) {
            return WorkbookSave::save(
                fileName, [&pdf](QIODevice* device) { return device->write(pdf) == pdf.size(); },
                why);
        },
        &written->pdf, &reason);
    if (!pdfSaved) {
        *error = QStringLiteral("无法生成会议报告“%1”：%2")
                     .arg(QDir::toNativeSeparators(written->pdf.fileName), reason);
        return false;
    }
    // Beside the PDF: where it went to the documents folder, the workbook goes there too, under
    // the PDF's name.
    const QFileInfo pdfInfo(written->pdf.fileName);
    const WorkbookExport::Folders xlsFolders = written->pdf.inFallback
        ? WorkbookExport::Folders { folders.fallback, QString() }
        : folders;
    const QString xlsStem = pdfInfo.completeBaseName();
    try {
        XlsWorkbook book;
        fillWorkbook(book, report, writtenAt);
        const bool xlsSaved = WorkbookExport::saveInFolders(
            xlsFolders, [&xlsStem](const QString& folder) { return xlsFile(folder, xlsStem); },
            [&book](const QString& fileName, QString* why) {
                return WorkbookSave::save(book, fileName, why);
            },
            &written->xls, &reason);
        if (!xlsSaved) {
            *error = QStringLiteral("无法生成会议报告“%1”：%2")
                         .arg(QDir::toNativeSeparators(written->xls.fileName), reason);
            return false;
        }
    } catch (const StationError& e) {
        *error = QStringLiteral("无法生成会议报告：%1").arg(e.message());
        return false;
    }
    return true;
}

QString writtenText(const Written& written)
{
    QString where = QStringLiteral("会议报告已生成：");
    if (written.pdf.inFallback) {
        where = written.pdf.programDiskFull
            ? QStringLiteral("程序文件夹所在的磁盘已满，会议报告已改存到文档文件夹下：")
            : QStringLiteral("程序文件夹不能写入，会议报告已改存到文档文件夹下：");
    }
    return where + QLatin1Char('\n') + QDir::toNativeSeparators(written.pdf.fileName)
        + QLatin1Char('\n') + QDir::toNativeSeparators(written.xls.fileName);
}

} // namespace ReportFiles
