// A freetds.conf of the station's own, for what FreeTDS takes from no connection string: the CA
// file.
#include "data/FreeTdsConfig.h"

#include "data/StationLog.h"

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

// What prepare() made: the folder, and the text last written into its freetds.conf. Read and
// written under configMutex().
struct ConfigState
{
    std::unique_ptr<QTemporaryDir> folder;
    QString path;
    QString written;
};

QMutex& configMutex()
{
    static QMutex mutex;
    return mutex;
}

ConfigState& configState()
{
    static ConfigState state;
    return state;
}

// The folder and the environment, once; the caller holds configMutex().
void prepareLocked()
{
    ConfigState& s = configState();
    if (s.folder)
        return;
    s.folder = std::make_unique<QTemporaryDir>(
        QDir::temp().absoluteFilePath(QStringLiteral("signin-board-XXXXXX")));
    if (!s.folder->isValid()) {
        qCWarning(lcStationDatabase, "no temporary folder for FreeTDS's configuration: %s",
            qUtf8Printable(s.folder->errorString()));
        return;
    }
    s.path = s.folder->filePath(QStringLiteral("freetds.conf"));
    qputenv("FREETDSCONF", QFile::encodeName(s.path));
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

void FreeTdsConfig::prepare()
{
    const QMutexLocker lock(&configMutex());
    prepareLocked();
}

QString FreeTdsConfig::path()
{
    const QMutexLocker lock(&configMutex());
    return configState().path;
}

bool FreeTdsConfig::use(const QString& text, QString* error)
{
    if (text.isEmpty())
        return true;
    const QMutexLocker lock(&configMutex());
    ConfigState& s = configState();
    if (!s.folder) {
        // A program that connects should have prepared at its start: here another thread may
        // be reading the environment while it changes.
        qCWarning(lcStationDatabase,
            "FreeTDS's configuration prepared late, on the first connection that needs it");
        prepareLocked();
    }
    const auto failed = [error](const QString& reason) {
        if (error)
            *error = QStringLiteral("无法写入 FreeTDS 的配置文件（用于检查服务器证书）：%1")
                         .arg(reason);
        return false;
    };
    if (!s.folder->isValid())
        return failed(s.folder->errorString());
    if (text != s.written || !QFile::exists(s.path)) {
        QSaveFile file(s.path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
            return failed(
                QDir::toNativeSeparators(s.path) + QStringLiteral("：") + file.errorString());
        s.written = text;
    }
    return true;
}
