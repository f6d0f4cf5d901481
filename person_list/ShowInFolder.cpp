// Opens the system's file manager on a file's folder, with the file selected where it can.
#include "person_list/ShowInFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifdef Q_OS_WIN
#include <QProcess>
#endif

bool ShowInFolder::show(const QString& fileName)
{
    const QFileInfo file(fileName);
#ifdef Q_OS_WIN
    // "/select," and the path as two arguments: Explorer reads them as one, and the path may
    // hold spaces.
    if (QProcess::startDetached(QStringLiteral("explorer.exe"),
            { QStringLiteral("/select,"), QDir::toNativeSeparators(file.absoluteFilePath()) }))
        return true;
#endif
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

QString ShowInFolder::failureText(const QString& fileName)
{
    return QStringLiteral("无法打开文件夹：")
        + QDir::toNativeSeparators(QFileInfo(fileName).absolutePath());
}
