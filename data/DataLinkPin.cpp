// The data link a run connected with: once a connection through ado.udl has opened, every later
// connection of the process uses that same link, whatever the file says by then.
#include "data/DataLinkPin.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& pinLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, DataLinkTarget>& pins()
{
    static QHash<QString, DataLinkTarget> map;
    return map;
}

// One key per file, however the path was written.
QString keyOf(const QString& path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

} // namespace

bool DataLinkPin::pinned(const QString& path, DataLinkTarget* target)
{
    const QMutexLocker locker(&pinLock());
    const auto it = pins().constFind(keyOf(path));
    if (it == pins().constEnd())
        return false;
    *target = *it;
    return true;
}

void DataLinkPin::pin(const QString& path, const DataLinkTarget& target)
{
    const QMutexLocker locker(&pinLock());
    const QString key = keyOf(path);
    if (!pins().contains(key))
        pins().insert(key, target);
}

bool DataLinkPin::isPinned(const QString& path)
{
    const QMutexLocker locker(&pinLock());
    return pins().contains(keyOf(path));
}

void DataLinkPin::drop(const QString& path)
{
    const QMutexLocker locker(&pinLock());
    pins().remove(keyOf(path));
}
