// signin-demo: writes the demo attendance database, or plays its card readers for today's meeting.
#include "data/FreeTdsConfig.h"
#include "demo/DemoDatabase.h"
#include "demo/SwipeSimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>
#include <QTimer>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Lets the Windows console show the Chinese output, which is written as UTF-8.
void prepareConsole()
{
#ifdef Q_OS_WIN
    SetConsoleOutputCP(CP_UTF8);
#endif
}

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

QString usageText()
{
    return u(
        "用法：\n"
        "  signin-demo create 目录     在目录中生成演示考勤数据库 attendance.db 和 ado.udl\n"
        "  signin-demo create --server \"连接\" [目录]\n"
        "                              在 SQL Server 的一个空数据库中生成同样的演示数据；连接是 "
        "ODBC\n"
        "                              连接字符串或数据链接（如 "
        "Provider=SQLOLEDB.1;...）。给出目录时\n"
        "                              还在其中写入连到该数据库的 "
        "ado.udl。库中已有签到系统的表时拒绝，\n"
        "                              从不删除任何表\n"
        "  signin-demo simulate 目录   为目录中数据库里今天的会议持续模拟刷卡，按 Ctrl+C 停止\n"
        "  signin-demo --help          显示本帮助\n");
}

// --help (or -h) anywhere: the usage on standard output, exit code 0.
bool asksForHelp(const QStringList& args)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--help") || args.at(i) == QLatin1String("-h"))
            return true;
    }
    return false;
}

int help()
{
    out() << usageText();
    out().flush();
    return 0;
}

// A command line that is not one of the forms: the usage on standard error, exit code 2.
int usage()
{
    err() << usageText();
    err().flush();
    return 2;
}

int createDemo(const QString& dir)
{
    QString error;
    if (!DemoDatabase::create(dir, QDateTime::currentDateTime(), &error)) {
        err() << error << '\n';
        err().flush();
        return 1;
    }
    const QDir target(dir);
    out() << u("已生成演示数据库：")
          << QDir::toNativeSeparators(target.absoluteFilePath(DemoDatabase::databaseFileName()))
          << '\n'
          << u("已生成数据连接文件：")
          << QDir::toNativeSeparators(target.absoluteFilePath(DemoDatabase::dataLinkFileName()))
          << '\n'
          << u("今天的会议编号为 %1。请在该目录中启动签到屏，"
               "并运行“signin-demo simulate %2”模拟刷卡。\n")
                 .arg(DemoDatabase::todaysMeetingNumber())
                 .arg(QDir::toNativeSeparators(dir));
    out().flush();
    return 0;
}

int createOnServer(const QString& connection, const QString& dir)
{
    QString error;
    if (!DemoDatabase::createOnServer(connection, QDateTime::currentDateTime(), dir, &error)) {
        err() << error << '\n';
        err().flush();
        return 1;
    }
    out() << u("已在 SQL Server 中生成演示数据。\n");
    if (!dir.isEmpty()) {
        out() << u("已生成数据连接文件：")
              << QDir::toNativeSeparators(
                     QDir(dir).absoluteFilePath(DemoDatabase::dataLinkFileName()))
              << '\n';
    }
    out() << u("今天的会议编号为 %1。\n").arg(DemoDatabase::todaysMeetingNumber());
    out().flush();
    return 0;
}

QString describe(const SwipeSimulator::Swipe& s)
{
    QString text = s.name.isEmpty() ? s.employeeNumber
                                    : QStringLiteral("%1(%2)").arg(s.name, s.employeeNumber);
    text += QStringLiteral("@%1").arg(s.device);
    switch (s.kind) {
    case SwipeSimulator::Kind::Arrival:
        break;
    case SwipeSimulator::Kind::Repeat:
        text += u("[重复]");
        break;
    case SwipeSimulator::Kind::Unregistered:
        text += u("[未登记]");
        break;
    case SwipeSimulator::Kind::OtherReader:
        text += u("[别的会场]");
        break;
    }
    return text;
}

int simulate(QCoreApplication& app, const QString& dir)
{
    const QString path = QDir(dir).absoluteFilePath(DemoDatabase::databaseFileName());
    if (!QFileInfo::exists(path)) {
        err() << u("找不到演示数据库 %1，请先运行“signin-demo create %2”。\n")
                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(dir));
        err().flush();
        return 1;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(
        QStringLiteral("QSQLITE"), QStringLiteral("signin-demo-simulate"));
    db.setDatabaseName(path);
    // The board reads the same file; wait for its read locks instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        err() << u("无法打开演示数据库 %1：%2\n")
                     .arg(QDir::toNativeSeparators(path), db.lastError().text());
        err().flush();
        return 1;
    }

    SwipeSimulator simulator(db, quint32(QDateTime::currentMSecsSinceEpoch()));
    QString error;
    if (!simulator.prepare(QDate::currentDate(), &error)) {
        err() << error << '\n';
        err().flush();
        return 1;
    }
    QStringList devices;
    for (const int d : simulator.devices())
        devices << QString::number(d);
    const QString clock = QStringLiteral("HH:mm");
    out() << u("会议 %1「%2」，%3–%4，读卡器 %5；还会来 %6 人。按 Ctrl+C 停止。\n")
                 .arg(simulator.meetingNumber())
                 .arg(simulator.meetingName(), simulator.meetingStart().toString(clock),
                     simulator.meetingEnd().toString(clock), devices.join(QLatin1Char(',')))
                 .arg(simulator.expectedCount());
    out().flush();

    int failures = 0;
    QTimer timer;
    auto tick = [&]() {
        const QDateTime now = QDateTime::currentDateTime();
        const int added = simulator.step(now);
        if (added < 0) {
            err() << simulator.errorString() << '\n';
            err().flush();
            // A busy database is retried; a database that keeps refusing ends the run.
            if (++failures >= 10)
                app.exit(1);
            return;
        }
        failures = 0;
        if (added > 0) {
            QStringList parts;
            for (const SwipeSimulator::Swipe& s : simulator.lastBatch())
                parts << describe(s);
            out() << now.toString(QStringLiteral("HH:mm:ss")) << u(" 刷卡 %1 次：").arg(added)
                  << parts.join(u("，")) << u("（还会来 %1 人）\n").arg(simulator.expectedCount());
            out().flush();
        }
        if (simulator.isFinished()) {
            out() << (now > simulator.meetingEnd() ? u("会议已结束，模拟停止。\n")
                                                   : u("要来的人都已签到，模拟停止。\n"));
            out().flush();
            app.exit(0);
        }
    };
    QObject::connect(&timer, &QTimer::timeout, &app, tick);
    timer.start(1000);
    QTimer::singleShot(0, &app, tick);
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    // FREETDSCONF is set here, while this is the process's only thread.
    FreeTdsConfig::prepare();
    QCoreApplication app(argc, argv);
    prepareConsole();
    const QStringList args = app.arguments();
    if (asksForHelp(args))
        return help();
    if (args.size() >= 4 && args.size() <= 5 && args.at(1) == QLatin1String("create")
        && args.at(2) == QLatin1String("--server"))
        return createOnServer(args.at(3), args.value(4));
    if (args.size() != 3)
        return usage();
    if (args.at(1) == QLatin1String("create"))
        return createDemo(args.at(2));
    if (args.at(1) == QLatin1String("simulate"))
        return simulate(app, args.at(2));
    return usage();
}
