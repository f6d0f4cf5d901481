// Test fixture: a folder on a small disk of its own, which a file fills.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// A folder on a disk of 64 KiB of its own (a tmpfs), which a workbook of a few thousand people
// fills. Mounting needs root and mount(8); failure() says why not otherwise.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& path)
        : m_path(path)
    {
        if (!QDir().mkpath(path)) {
            m_failure = QStringLiteral("cannot create %1").arg(path);
            return;
        }
#ifdef Q_OS_UNIX
        if (geteuid() != 0) {
            m_failure = QStringLiteral("a full disk needs a small tmpfs, which only root mounts");
            return;
        }
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                        { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                            QStringLiteral("size=64k"), QStringLiteral("tmpfs"), path })
            == 0;
        if (!m_mounted)
            m_failure = QStringLiteral("mount -t tmpfs -o size=64k failed at %1").arg(path);
#else
        m_failure = QStringLiteral("a full disk is made with a small tmpfs, on Linux only");
#endif
    }

    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { m_path });
    }

    QString failure() const
    {
        return m_failure;
    }

private:
    QString m_path;
    QString m_failure;
    bool m_mounted = false;
};
