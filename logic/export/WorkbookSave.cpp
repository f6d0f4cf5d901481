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

namespace {

// What stands in the way of fileName, or the outcome of a save that failed for this failure.
Outcome prepare(const QString& fileName, QString* reason)
{
    *reason = folderObstacle(fileName);
    if (!reason->isEmpty())
        return Outcome::FolderUnusable;
    removeLeftovers(fileName);
    if (QFileInfo(fileName).isDir()) {
        *reason = QStringLiteral("已有同名的文件夹");
        return Outcome::Failed;
    }
    return Outcome::Saved;
}

Outcome failed(XlsWorkbook::SaveFailure failure, QString* reason)
{
    switch (failure) {
    case XlsWorkbook::SaveFailure::CannotCreate:
        return Outcome::FolderUnusable;
    case XlsWorkbook::SaveFailure::DiskFull:
        // The documents folder may lie on another disk, as for a folder that cannot be written.
        *reason = QStringLiteral("磁盘已满");
        return Outcome::DiskFull;
    case XlsWorkbook::SaveFailure::InUse:
        *reason = QStringLiteral("文件正被其他程序打开，请关闭后重新导出");
        return Outcome::Failed;
    default:
        return Outcome::Failed;
    }
}

} // namespace

Outcome save(XlsWorkbook& book, const QString& fileName, QString* reason)
{
    const Outcome ready = prepare(fileName, reason);
    if (ready != Outcome::Saved)
        return ready;
    if (book.save(fileName))
        return Outcome::Saved;
    *reason = book.errorString();
    return failed(book.saveFailure(), reason);
}

Outcome save(const QString& fileName, const std::function<bool(QIODevice*)>& write, QString* reason)
{
    const Outcome ready = prepare(fileName, reason);
    if (ready != Outcome::Saved)
        return ready;
    XlsWorkbook::SaveFailure failure = XlsWorkbook::SaveFailure::None;
    if (XlsWorkbook::saveWith(fileName, write, &failure, reason))
        return Outcome::Saved;
    if (reason->isEmpty())
        *reason = QStringLiteral("写入该文件失败");
    return failed(failure, reason);
}

} // namespace WorkbookSave
