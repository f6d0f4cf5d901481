// Saving an export's workbook: what stands in the way of its file, and why a save failed.
#include "logic/export/WorkbookSave.h"

#include "workbook/XlsWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Why no file can be created in the target's folder, or an empty text when nothing that can
// be seen beforehand stands in the way.
QString folderObstacle(const QString& fileName)
{
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (!folder.exists())
        return QStringLiteral("文件夹“%1”不存在")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (!folder.isDir())
        return QStringLiteral("“%1”不是文件夹")
            .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    return QString();
}

// Removes what a save of fileName left behind when the program was killed part-way: the
// temporary files a QSaveFile names after its target ("<name>.XXXXXX").
void removeLeftovers(const QString& fileName)
{
    const QFileInfo target(fileName);
    QDir folder = target.absoluteDir();
    const QRegularExpression leftover(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target.fileName())));
    const QStringList names = folder.entryList(
        { target.fileName() + QStringLiteral(".*") }, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (leftover.match(name).hasMatch())
            folder.remove(name);
    }
}

} // namespace

namespace WorkbookSave {

Outcome save(XlsWorkbook& book, const QString& fileName, QString* reason)
{
    *reason = folderObstacle(fileName);
    if (!reason->isEmpty())
        return Outcome::FolderUnusable;
    removeLeftovers(fileName);
    if (QFileInfo(fileName).isDir()) {
        *reason = QStringLiteral("已有同名的文件夹");
        return Outcome::Failed;
    }
    if (book.save(fileName))
        return Outcome::Saved;
    switch (book.saveFailure()) {
    case XlsWorkbook::SaveFailure::CannotCreate:
        *reason = book.errorString();
        return Outcome::FolderUnusable;
    case XlsWorkbook::SaveFailure::DiskFull:
        // The documents folder may lie on another disk, as for a folder that cannot be written.
        *reason = QStringLiteral("磁盘已满");
        return Outcome::DiskFull;
    case XlsWorkbook::SaveFailure::InUse:
        *reason = QStringLiteral("文件正被其他程序打开，请关闭后重新导出");
        return Outcome::Failed;
    default:
        *reason = book.errorString();
        return Outcome::Failed;
    }
}

} // namespace WorkbookSave
