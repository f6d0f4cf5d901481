// Tests of signin-demo's command line: its help, and the usage it prints for a wrong one.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestDemoProgram)
#include "tst_demoprogram.moc"
