// Tests of signin-demo's command line: its help, the usage it prints for a wrong one, create
// keeping what an earlier demo left unless --force, and its Chinese text on a Windows console.
#include "data/DataLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

// The program beside this test (also in a deployed folder), else where the build put it.
QString demoProgram()
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("/signin-demo.exe");
#else
    const QString name = QStringLiteral("/signin-demo");
#endif
    const QString beside = QCoreApplication::applicationDirPath() + name;
    return QFileInfo::exists(beside) ? beside : QStringLiteral(SIGNIN_DEMO);
}

struct Run
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

Run runDemo(const QStringList& arguments, const QString& directory)
{
    QProcess p;
    p.setWorkingDirectory(directory);
    p.start(demoProgram(), arguments);
    Run run;
    run.finished = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    run.exitCode = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
}

// A data link to a customer's server, as Windows' dialog writes it (UTF-16LE with its mark).
QByteArray serverLink()
{
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB "
                                        "initstring\r\nProvider=SQLOLEDB.1;Password=secret;User "
                                        "ID=kq;Initial Catalog=KQ;Data Source=10.1.2.3,1433\r\n");
    return QByteArray("\xff\xfe", 2)
        + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

class TestDemoProgram : public QObject
{
    Q_OBJECT

private slots:
    // --help anywhere prints the usage on standard output and ends with 0 (also after a
    // command, where it was once taken for a folder); a wrong command line prints it on
    // standard error and ends with 2. Nothing is created either way.
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("onOutput");
        QTest::newRow("--help") << QStringList { "--help" } << 0 << true;
        QTest::newRow("-h") << QStringList { "-h" } << 0 << true;
        QTest::newRow("simulate --help") << QStringList { "simulate", "--help" } << 0 << true;
        QTest::newRow("create --help") << QStringList { "create", "--help" } << 0 << true;
        QTest::newRow("nothing") << QStringList {} << 2 << false;
        QTest::newRow("unknown command") << QStringList { "play", "demo" } << 2 << false;
        QTest::newRow("create without folder") << QStringList { "create" } << 2 << false;
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(bool, onOutput);
        QTemporaryDir dir;
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(demoProgram(), arguments);
        QVERIFY2(p.waitForFinished(30000), "the program did not end by itself");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QString& usage = onOutput ? out : err;
        QVERIFY2(usage.startsWith(QStringLiteral("用法：")), qPrintable(out + err));
        for (const char* form : { "signin-demo create 目录", "signin-demo create --server",
                 "signin-demo simulate 目录", "signin-demo --help" })
            QVERIFY2(usage.contains(QString::fromUtf8(form)), form);
        QVERIFY2(!usage.contains(QStringLiteral("Usage"), Qt::CaseInsensitive), qPrintable(usage));
        if (onOutput)
            QVERIFY2(!err.contains(QStringLiteral("用法")), qPrintable(err));
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // create leaves an ado.udl or a database that is there as it is, byte for byte, says so and
    // what to add, and ends with 1; nothing is written beside them, also not by create --server,
    // which refuses before it reaches the server. With --force (anywhere after create) it
    // replaces both; into a folder without them it needs no --force.
    void createKeepsWhatIsThere_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("there");
        QTest::addColumn<QStringList>("refused");
        const QStringList create { "create", "target" };
        const QStringList server { "create", "--server", "Driver={No such driver};Server=x",
            "target" };
        QTest::newRow("ado.udl") << create << QStringList { "ado.udl" }
                                 << QStringList { "ado.udl" };
        QTest::newRow("attendance.db")
            << create << QStringList { "attendance.db" } << QStringList { "attendance.db" };
        QTest::newRow("both") << create << QStringList { "ado.udl", "attendance.db" }
                              << QStringList { "ado.udl", "attendance.db" };
        QTest::newRow("--server, ado.udl")
            << server << QStringList { "ado.udl" } << QStringList { "ado.udl" };
        QTest::newRow("--server, only a database")
            << server << QStringList { "attendance.db" } << QStringList {};
    }
    void createKeepsWhatIsThere()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, there);
        QFETCH(QStringList, refused);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(target));
        QMap<QString, QByteArray> before;
        for (const QString& name : std::as_const(there)) {
            before[name] = name == QLatin1String("ado.udl") ? serverLink()
                                                            : QByteArray("an earlier database");
            QVERIFY(writeFile(QDir(target).filePath(name), before[name]));
        }

        const Run run = runDemo(arguments, dir.path());
        QVERIFY2(run.finished, "the program did not end by itself");
        QCOMPARE(run.exitCode, 1);
        if (refused.isEmpty()) {
            // Only the server's refusal: its database is not in the folder.
            QVERIFY2(!run.err.contains(QStringLiteral("--force")), qPrintable(run.err));
        } else {
            const QString says = QStringLiteral("目录 %1 中已有 %2，没有改动任何文件")
                                     .arg(QDir::toNativeSeparators(QDir(target).absolutePath()),
                                         refused.join(QStringLiteral("、")));
            QVERIFY2(run.err.contains(says), qPrintable(run.err));
            QVERIFY2(run.err.contains(QStringLiteral("--force")), qPrintable(run.err));
        }
        QCOMPARE(run.out, QString());
        QCOMPARE(entries(target), there);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(readFile(QDir(target).filePath(it.key())), it.value());

        if (arguments.contains(QStringLiteral("--server")))
            return;
        for (const QStringList& forced : { QStringList { "create", "--force", "target" },
                 QStringList { "create", "target", "--force" } }) {
            const Run replaced = runDemo(forced, dir.path());
            QVERIFY2(replaced.finished, "the program did not end by itself");
            QVERIFY2(replaced.exitCode == 0, qPrintable(replaced.err));
            QVERIFY2(replaced.out.contains(QStringLiteral("已生成演示数据库")),
                qPrintable(replaced.out));
            QCOMPARE(entries(target), QStringList({ "ado.udl", "attendance.db" }));
            const QString link
                = DataLink::decode(readFile(QDir(target).filePath(QStringLiteral("ado.udl"))));
            QVERIFY2(link.contains(QStringLiteral("Provider=SQLite;Data Source=attendance.db")),
                qPrintable(link));
            QVERIFY(readFile(QDir(target).filePath(QStringLiteral("attendance.db")))
                        .startsWith("SQLite format 3"));
        }
    }

    void createIntoAFolderWithoutThemNeedsNoForce()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("notes.txt")), "kept"));
        const Run run = runDemo({ "create", "." }, dir.path());
        QVERIFY2(run.finished, "the program did not end by itself");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(entries(dir.path()), QStringList({ "ado.udl", "attendance.db", "notes.txt" }));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("notes.txt"))), QByteArray("kept"));
    }

    // Started in a Chinese console window (code page 936) with the console as its standard
    // output, the program's text reads right there, and the window keeps its code page, so the
    // programs run in it after it still show their Chinese.
    void chineseOnAChineseConsole()
    {
#ifdef Q_OS_WIN
        if (!GetConsoleWindow() && !AllocConsole())
            QSKIP("no console to write into, nor one to make (scripts/test-windows runs this "
                  "test in a terminal, which Wine makes its console)");
        const UINT codePage = GetConsoleOutputCP();
        QVERIFY(SetConsoleOutputCP(936));
        SECURITY_ATTRIBUTES inherit { sizeof inherit, nullptr, TRUE };
        const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        QVERIFY(console != INVALID_HANDLE_VALUE);
        CONSOLE_SCREEN_BUFFER_INFO before {};
        QVERIFY(GetConsoleScreenBufferInfo(console, &before));

        QTemporaryDir empty;
        QString command
            = QStringLiteral("\"%1\" --help").arg(QDir::toNativeSeparators(demoProgram()));
        const QString directory = QDir::toNativeSeparators(empty.path());
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = console;
        startup.hStdError = console;
        PROCESS_INFORMATION info {};
        const bool started = CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(command.data()),
            nullptr, nullptr, TRUE, 0, nullptr, reinterpret_cast<const wchar_t*>(directory.utf16()),
            &startup, &info);
        DWORD waited = WAIT_FAILED;
        DWORD code = 1;
        if (started) {
            waited = WaitForSingleObject(info.hProcess, 30000);
            if (waited != WAIT_OBJECT_0)
                TerminateProcess(info.hProcess, 1);
            GetExitCodeProcess(info.hProcess, &code);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
        const UINT codePageAfter = GetConsoleOutputCP();
        CONSOLE_SCREEN_BUFFER_INFO after {};
        const bool readInfo = GetConsoleScreenBufferInfo(console, &after);
        QString shown;
        if (readInfo) {
            const int rows = after.dwCursorPosition.Y - before.dwCursorPosition.Y + 1;
            shown = QString(qMax(0, rows) * after.dwSize.X, QChar());
            DWORD read = 0;
            ReadConsoleOutputCharacterW(console, reinterpret_cast<wchar_t*>(shown.data()),
                DWORD(shown.size()), COORD { 0, before.dwCursorPosition.Y }, &read);
            shown.truncate(int(read));
        }
        CloseHandle(console);
        SetConsoleOutputCP(codePage);

        QVERIFY(started);
        QCOMPARE(waited, DWORD(WAIT_OBJECT_0));
        QCOMPARE(code, DWORD(0));
        QCOMPARE(codePageAfter, UINT(936));
        QVERIFY(readInfo);
        for (const char* line :
            { "用法：", "signin-demo create 目录", "在目录中生成演示考勤数据库", "按 Ctrl+C 停止" })
            QVERIFY2(shown.contains(QString::fromUtf8(line)), qPrintable(shown.simplified()));
#else
        QSKIP("a Linux program writes UTF-8 to its terminal as it is");
#endif
    }
};

QTEST_GUILESS_MAIN(TestDemoProgram)
#include "tst_demoprogram.moc"
