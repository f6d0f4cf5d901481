// The command line of the board: which meeting to show at start, on which screen, or only the
// help or version text.
#include "logic/start/StartupOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Columns a text takes on a console: two for each CJK character.
int consoleWidth(const QString& text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// "-h, --help", "--meeting N".
QString optionColumn(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString column = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        column += QLatin1Char(' ') + option.valueName();
    return column;
}

// The help text, all in Chinese (QCommandLineParser's own has English headings).
QString helpText(const QString& program, const QList<QCommandLineOption>& options)
{
    QString text = QStringLiteral("用法：%1 [--meeting N | --today] [--screen 名称|N]\n"
                                  "      %1 --help | --version\n\n"
                                  "会议签到系统（查询端）：全屏显示一个会议的签到情况。\n"
                                  "数据库连接取自启动目录中的 ado.udl。"
                                  "点击左上角的标志结束。\n\n"
                                  "选项：\n")
                       .arg(program);
    int width = 0;
    for (const QCommandLineOption& option : options)
        width = qMax(width, consoleWidth(optionColumn(option)));
    for (const QCommandLineOption& option : options) {
        const QString column = optionColumn(option);
        text += QStringLiteral("  ") + column
            + QString(width - consoleWidth(column) + 2, QLatin1Char(' ')) + option.description()
            + QLatin1Char('\n');
    }
    return text;
}

// The option that takes a value but stands last with none given ("--meeting" alone), as it was
// typed; empty when there is none. QCommandLineParser says so only in English.
QString optionWithoutValue(const QStringList& arguments, const QList<QCommandLineOption>& valued)
{
    if (arguments.size() < 2)
        return QString();
    const QString last = arguments.back();
    for (const QCommandLineOption& option : valued) {
        for (const QString& name : option.names()) {
            const QString dashes = name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
            if (last == dashes + name)
                return last;
        }
    }
    return QString();
}

} // namespace

StartupOptions StartupOptions::parse(const QStringList& arguments)
{
    StartupOptions result;
    QCommandLineParser parser;
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("显示本帮助并退出。"));
    const QCommandLineOption version(
        { QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("显示版本并退出。"));
    const QCommandLineOption meeting(QStringLiteral("meeting"),
        QStringLiteral("读入会议列表后选择编号为 N 的会议，如同在列表中选择。"),
        QStringLiteral("N"));
    const QCommandLineOption today(
        QStringLiteral("today"), QStringLiteral("选择正在签到的会议，没有时选择今天下一个会议。"));
    const QCommandLineOption screen(QStringLiteral("screen"),
        QStringLiteral("在该屏幕上显示（名称，或从 1 起的序号；默认最大的屏幕）。"),
        QStringLiteral("名称|N"));
    parser.addOptions({ help, version, meeting, today, screen });

    if (!parser.parse(arguments)) {
        result.action = Action::Error;
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            QStringList shown;
            for (const QString& name : unknown)
                shown << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            result.text = QStringLiteral("未知的选项：%1").arg(shown.join(QStringLiteral("，")));
        } else if (const QString name = optionWithoutValue(arguments, { meeting, screen });
                   !name.isEmpty()) {
            result.text = QStringLiteral("选项 %1 缺少取值").arg(name);
        } else {
            result.text = QStringLiteral("命令行有误：%1").arg(parser.errorText());
        }
        result.text += QStringLiteral("\n用 --help 查看可用的选项");
        return result;
    }
    if (parser.isSet(help)) {
        result.action = Action::Help;
        const QString program = QCoreApplication::applicationName().isEmpty()
            ? QFileInfo(arguments.value(0)).completeBaseName()
            : QCoreApplication::applicationName();
        result.text = helpText(program, { meeting, today, screen, help, version });
        return result;
    }
    if (parser.isSet(version)) {
        result.action = Action::Version;
        result.text = QCoreApplication::applicationName() + QLatin1Char(' ')
            + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return result;
    }
    auto refuse = [&result](const QString& text) {
        result.action = Action::Error;
        result.text = text;
        return result;
    };
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("多余的参数：%1\n用 --help 查看可用的选项")
                          .arg(parser.positionalArguments().join(QLatin1Char(' '))));
    if (parser.isSet(meeting)) {
        bool ok = false;
        const QString value = parser.value(meeting).trimmed();
        const int number = value.toInt(&ok);
        if (!ok)
            return refuse(QStringLiteral("“%1”不是有效的会议编号：--meeting 后面应是会议编号，"
                                         "例如 --meeting 12")
                              .arg(value));
        result.meeting = number;
    }
    result.today = parser.isSet(today);
    if (result.today && result.meeting)
        return refuse(QStringLiteral("--meeting 和 --today 只能用其中一个"));
    result.screen = parser.value(screen).trimmed();
    if (parser.isSet(screen) && result.screen.isEmpty())
        return refuse(QStringLiteral("--screen 后面应是屏幕的名称或序号"));
    return result;
}

int StartupOptions::chooseScreen(const QList<ScreenInfo>& screens, const QString& wanted)
{
    if (screens.isEmpty())
        return -1;
    if (wanted.isEmpty()) {
        int best = 0;
        for (int i = 1; i < screens.size(); ++i) {
            const QSize s = screens.at(i).size;
            const QSize b = screens.at(best).size;
            if (qint64(s.width()) * s.height() > qint64(b.width()) * b.height())
                best = i;
        }
        return best;
    }
    bool isNumber = false;
    const int number = wanted.toInt(&isNumber);
    if (isNumber)
        return number >= 1 && number <= screens.size() ? number - 1 : -1;
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString StartupOptions::unknownScreenText(const QList<ScreenInfo>& screens, const QString& wanted)
{
    QStringList known;
    for (int i = 0; i < screens.size(); ++i) {
        known << QStringLiteral("%1 %2 (%3×%4)")
                     .arg(i + 1)
                     .arg(screens.at(i).name)
                     .arg(screens.at(i).size.width())
                     .arg(screens.at(i).size.height());
    }
    return QStringLiteral("没有屏幕“%1”；可用的屏幕：%2")
        .arg(wanted, known.isEmpty() ? QStringLiteral("无") : known.join(QStringLiteral("，")));
}
