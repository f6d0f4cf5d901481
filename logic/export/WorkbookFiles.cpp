// Where an export's file goes: its name after the list, a free name beside a file to keep, the
// documents folder that takes it when the program's folder cannot, and what the operator is told.
#include "logic/export/WorkbookExport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString FallbackFolderName = QStringLiteral("会议签到导出");

} // namespace

QString WorkbookExport::freeFileName(const QString& fileName)
{
    const QFileInfo file(fileName);
    const QString stem = file.completeBaseName();
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    for (int number = 2;; ++number) {
        const QString candidate
            = file.dir().filePath(QStringLiteral("%1(%2)%3").arg(stem).arg(number).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString WorkbookExport::documentsFallbackFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(FallbackFolderName);
}

QString WorkbookExport::savedMessage(const Saved& saved)
{
    const QString where = !saved.inFallback ? QStringLiteral("导出成功，文件位于程序文件夹下：")
        : saved.programDiskFull
        ? QStringLiteral("程序文件夹所在的磁盘已满，文件已改存到文档文件夹下：")
        : QStringLiteral("程序文件夹不能写入，文件已改存到文档文件夹下：");
    return where + QLatin1Char('\n') + QDir::toNativeSeparators(saved.fileName);
}

QString WorkbookExport::targetFile(const QString& folder, const QString& caption)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name = caption;
    for (QChar& c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    }
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path + name + QStringLiteral(".xls");
}
