// signin-demo: writes the demo attendance database, or plays its card readers for today's meeting.
#include "data/FreeTdsConfig.h"
#include "demo/DemoConsole.h"
#include "demo/DemoDatabase.h"
#include "demo/SwipeSimulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTimer>

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

void say(const QString& text)
{
    DemoConsole::print(text);
}

void complain(const QString& text)
{
    DemoConsole::print(text, true);
}

QString usageText()
{
    return u(
        "用法：\n"
        "  signin-demo create 目录     在目录中生成演示考勤数据库 attendance.db 和 "
        "ado.udl；目录中\n"
        "                              已有它们时拒绝，什么也不改\n"
        "  signin-demo create --force 目录\n"
        "                              同上，替换目录中已有的 attendance.db 和 ado.udl\n"
        "  signin-demo create --server \"连接\" [目录]\n"
        "                              在 SQL Server 的一个空数据库中生成同样的演示数据；连接是 "
        "ODBC\n"
        "                              连接字符串或数据链接（如 "
        "Provider=SQLOLEDB.1;...）。给出目录时\n"
        "                              还在其中写入连到该数据库的 "
        "ado.udl（已有时拒绝，加 --force 替换）。\n"
        "                              库中已有签到系统的表时拒绝，从不删除任何表\n"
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
    say(usageText());
    return 0;
}

// A command line that is not one of the forms: the usage on standard error, exit code 2.
int usage()
{
    complain(usageText());
    return 2;
}

// The ado.udl (and database) of an earlier demo in dir stays unless --force: a folder can hold a
// data link to a real server, which a mistyped folder would lose. Says so and returns false.
bool mayWriteInto(const QString& dir, bool database, bool force)
{
    const QStringList existing = DemoDatabase::existingFiles(dir, database);
    if (force || existing.isEmpty())
        return true;
    const QString folder = QDir::toNativeSeparators(QDir(dir).absolutePath());
    QString text = u("目录 %1 中已有 %2，没有改动任何文件。要替换，请在 create 后面加上 --force")
                       .arg(folder, existing.join(u("、")));
    if (database)
        text += u("：signin-demo create --force \"%1\"").arg(folder);
    complain(text + u("。\n"));
    return false;
}

int createDemo(const QString& dir, bool force)
{
    if (!mayWriteInto(dir, true, force))
        return 1;
    QString error;
    if (!DemoDatabase::create(dir, QDateTime::currentDateTime(), &error)) {
        complain(error + QLatin1Char('\n'));
        return 1;
    }
    const QDir target(dir);
    say(u("已生成演示数据库：")
        + QDir::toNativeSeparators(target.absoluteFilePath(DemoDatabase::databaseFileName()))
        + QLatin1Char('\n') + u("已生成数据连接文件：")
        + QDir::toNativeSeparators(target.absoluteFilePath(DemoDatabase::dataLinkFileName()))
        + QLatin1Char('\n')
        + u("今天的会议编号为 %1。请在该目录中启动签到屏，"
            "并运行“signin-demo simulate %2”模拟刷卡。\n")
              .arg(DemoDatabase::todaysMeetingNumber())
              .arg(QDir::toNativeSeparators(dir)));
    return 0;
}

int createOnServer(const QString& connection, const QString& dir, bool force)
{
    // Before the server is reached, so that a refusal leaves the server as it is too.
    if (!dir.isEmpty() && !mayWriteInto(dir, false, force))
        return 1;
    QString error;
    if (!DemoDatabase::createOnServer(connection, QDateTime::currentDateTime(), dir, &error)) {
        complain(error + QLatin1Char('\n'));
        return 1;
    }
    QString text = u("已在 SQL Server 中生成演示数据。\n");
    if (!dir.isEmpty()) {
        text += u("已生成数据连接文件：")
            + QDir::toNativeSeparators(QDir(dir).absoluteFilePath(DemoDatabase::dataLinkFileName()))
            + QLatin1Char('\n');
    }
    say(text + u("今天的会议编号为 %1。\n").arg(DemoDatabase::todaysMeetingNumber()));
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
        complain(u("找不到演示数据库 %1，请先运行“signin-demo create %2”。\n")
                     .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(dir)));
        return 1;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(
        QStringLiteral("QSQLITE"), QStringLiteral("signin-demo-simulate"));
    db.setDatabaseName(path);
    // The board reads the same file; wait for its read locks instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        complain(u("无法打开演示数据库 %1：%2\n")
                     .arg(QDir::toNativeSeparators(path), db.lastError().text()));
        return 1;
    }

    SwipeSimulator simulator(db, quint32(QDateTime::currentMSecsSinceEpoch()));
    QString error;
    if (!simulator.prepare(QDate::currentDate(), &error)) {
        complain(error + QLatin1Char('\n'));
        return 1;
    }
    QStringList devices;
    for (const int d : simulator.devices())
        devices << QString::number(d);
    const QString clock = QStringLiteral("HH:mm");
    say(u("会议 %1「%2」，%3–%4，读卡器 %5；还会来 %6 人。按 Ctrl+C 停止。\n")
            .arg(simulator.meetingNumber())
            .arg(simulator.meetingName(), simulator.meetingStart().toString(clock),
                simulator.meetingEnd().toString(clock), devices.join(QLatin1Char(',')))
            .arg(simulator.expectedCount()));

    int failures = 0;
    QTimer timer;
    auto tick = [&]() {
        const QDateTime now = QDateTime::currentDateTime();
        const int added = simulator.step(now);
        if (added < 0) {
            complain(simulator.errorString() + QLatin1Char('\n'));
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
            say(now.toString(QStringLiteral("HH:mm:ss")) + u(" 刷卡 %1 次：").arg(added)
                + parts.join(u("，")) + u("（还会来 %1 人）\n").arg(simulator.expectedCount()));
        }
        if (simulator.isFinished()) {
            say(now > simulator.meetingEnd() ? u("会议已结束，模拟停止。\n")
                                             : u("要来的人都已签到，模拟停止。\n"));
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
    QStringList args = app.arguments();
    if (asksForHelp(args))
        return help();
    if (args.size() >= 2 && args.at(1) == QLatin1String("create")) {
        // --force anywhere after create: replace what an earlier demo left in the folder.
        const bool force = args.removeAll(QStringLiteral("--force")) > 0;
        if (args.size() >= 4 && args.size() <= 5 && args.at(2) == QLatin1String("--server"))
            return createOnServer(args.at(3), args.value(4), force);
        if (args.size() == 3 && !args.at(2).startsWith(QLatin1String("--")))
            return createDemo(args.at(2), force);
        return usage();
    }
    if (args.size() == 3 && args.at(1) == QLatin1String("simulate"))
        return simulate(app, args.at(2));
    return usage();
}
