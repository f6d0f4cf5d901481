// A freetds.conf of the station's own, for what FreeTDS takes from no connection string: the CA
// file.
#include "data/FreeTdsConfig.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kDebianBundle = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

QMutex& configMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

QString FreeTdsConfig::sectionName()
{
    return QStringLiteral("signin-board");
}

QString FreeTdsConfig::systemCaFile()
{
#ifdef Q_OS_WIN
    return QStringLiteral("system");
#else
    return QFile::exists(kDebianBundle) ? kDebianBundle : QStringLiteral("system");
#endif
}

QString FreeTdsConfig::section(const QString& host, const QString& port, const QString& instance)
{
    // Host names, IPv4 and IPv6 addresses; nothing that freetds.conf would read as a comment,
    // a section or another line.
    static const QRegularExpression plainHost(QStringLiteral("^[A-Za-z0-9._:-]+$"));
    static const QRegularExpression plainInstance(QStringLiteral("^[A-Za-z0-9_$-]+$"));
    if (!plainHost.match(host).hasMatch()
        || (!instance.isEmpty() && !plainInstance.match(instance).hasMatch()))
        return QString();
    QString text = QLatin1Char('[') + sectionName() + QStringLiteral("]\n");
    text += QStringLiteral("\thost = %1\n").arg(host);
    if (!port.isEmpty())
        text += QStringLiteral("\tport = %1\n").arg(port);
    if (!instance.isEmpty())
        text += QStringLiteral("\tinstance = %1\n").arg(instance);
    text += QStringLiteral("\tca file = %1\n").arg(systemCaFile());
    return text;
}

bool FreeTdsConfig::use(const QString& text, QString* error)
{
    if (text.isEmpty())
        return true;
    const QMutexLocker lock(&configMutex());
    static std::unique_ptr<QTemporaryDir> folder;
    static QString written;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>(
            QDir::temp().absoluteFilePath(QStringLiteral("signin-board-XXXXXX")));
    }
    const auto failed = [error](const QString& reason) {
        if (error)
            *error = QStringLiteral("无法写入 FreeTDS 的配置文件（用于检查服务器证书）：%1")
                         .arg(reason);
        return false;
    };
    if (!folder->isValid())
        return failed(folder->errorString());
    const QString path = folder->filePath(QStringLiteral("freetds.conf"));
    if (text != written || !QFile::exists(path)) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            return failed(
                QDir::toNativeSeparators(path) + QStringLiteral("：") + file.errorString());
        written = text;
    }
    if (qEnvironmentVariable("FREETDSCONF") != path)
        qputenv("FREETDSCONF", QFile::encodeName(path));
    return true;
}
