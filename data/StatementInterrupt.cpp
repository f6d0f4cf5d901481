// Another thread's way to stop the statement running on a connection: SQLite's interrupt.
#include "data/StatementInterrupt.h"

#include "data/StationLog.h"

#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using InterruptFunction = StatementInterrupt::InterruptFunction;

// The driver's plugin is found through an address inside it: its driver class's meta-object.
// sqlite3_interrupt is then looked up in the library that plugin actually calls (the system's
// libsqlite3, a sqlite3.dll beside Qt, or a copy inside the plugin when it exports one), never
// in a copy of our own: a handle of one copy must not go to another.
#ifdef Q_OS_WIN
InterruptFunction findInterrupt(const QSqlDriver* driver)
{
    HMODULE plugin = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(driver->metaObject()), &plugin)) {
        return nullptr;
    }
    const auto found = [](HMODULE module) {
        return reinterpret_cast<InterruptFunction>(
            reinterpret_cast<void*>(GetProcAddress(module, "sqlite3_interrupt")));
    };
    if (const InterruptFunction own = found(plugin))
        return own;
    // GetProcAddress looks in one module only: the plugin's imports are walked, each already
    // loaded with it, and the first that exports the function is the SQLite it calls.
    const auto* base = reinterpret_cast<const unsigned char*>(plugin);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return nullptr;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE)
        return nullptr;
    const IMAGE_DATA_DIRECTORY& imports
        = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    for (const auto* entry
         = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        const HMODULE used = GetModuleHandleA(reinterpret_cast<const char*>(base + entry->Name));
        if (!used)
            continue;
        if (const InterruptFunction function = found(used))
            return function;
    }
    return nullptr;
}
#else
InterruptFunction findInterrupt(const QSqlDriver* driver)
{
    Dl_info info {};
    if (!dladdr(driver->metaObject(), &info) || !info.dli_fname)
        return nullptr;
    // A handle of the plugin (already loaded: only a reference is taken), through which dlsym
    // searches the plugin and the libraries it was linked with.
    void* plugin = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!plugin)
        return nullptr;
    void* function = dlsym(plugin, "sqlite3_interrupt");
    // Qt keeps its SQL plugins loaded while any driver lives: the function stays valid.
    dlclose(plugin);
    return reinterpret_cast<InterruptFunction>(function);
}
#endif

// Looked up once, from the first SQLite driver; the answer holds for the process.
InterruptFunction sqliteInterrupt(const QSqlDriver* driver)
{
    static std::once_flag once;
    static InterruptFunction function = nullptr;
    std::call_once(once, [driver] {
        function = findInterrupt(driver);
        if (!function) {
            qCWarning(lcStationDatabase,
                "sqlite3_interrupt not found beside Qt's SQLite driver: a SQLite statement given "
                "up on runs to its end");
        }
    });
    return function;
}

} // namespace

void StatementInterrupt::take(const QSqlDatabase& database)
{
    const QSqlDriver* driver = database.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::SQLite)
        return;
    // Qt's SQLite driver hands out its sqlite3* once open.
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    void* connection = *static_cast<void* const*>(handle.constData());
    const InterruptFunction function = connection ? sqliteInterrupt(driver) : nullptr;
    const QMutexLocker locker(&m_lock);
    m_handle = function ? connection : nullptr;
    m_interrupt = function;
}

void StatementInterrupt::release()
{
    const QMutexLocker locker(&m_lock);
    m_handle = nullptr;
    m_interrupt = nullptr;
}

void StatementInterrupt::allow(bool allowed)
{
    const QMutexLocker locker(&m_lock);
    m_allowed = allowed;
}

bool StatementInterrupt::interrupt()
{
    // Held through the call: the connection cannot close while sqlite3_interrupt runs on it.
    const QMutexLocker locker(&m_lock);
    if (!m_handle || !m_interrupt || !m_allowed)
        return false;
    m_interrupt(m_handle);
    return true;
}
