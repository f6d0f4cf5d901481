// What the clerk is told of manual sign-ins, and what a driver's failure text says of its cause.
#include "logic/signin/ManualSignIn.h"

namespace {

bool mentions(const QString& text, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (text.contains(QString::fromUtf8(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

ManualSignIn::Cause ManualSignIn::causeOf(const QString& error, Connection::Failure failure)
{
    if (mentions(error,
            { "timeout", "timed out", "time out", "HYT00", "HYT01", "超时",
                "canceling statement due to user request" }))
        return Cause::Timeout;
    if (failure == Connection::Failure::Connection)
        return Cause::Connection;
    if (mentions(
            error, { "permission denied", "permission was denied", "denied", "42501", "权限" }))
        return Cause::Permission;
    if (mentions(error,
            { "does not exist", "no such table", "invalid object name", "42P01", "42S02",
                "对象名" }))
        return Cause::MissingTable;
    if (mentions(error, { "database is locked", "database table is locked", "locked" }))
        return Cause::Locked;
    return Cause::Other;
}

QString ManualSignIn::insertReason(Cause cause)
{
    switch (cause) {
    case Cause::Timeout:
        return QStringLiteral("数据库应答超时");
    case Cause::Permission:
        return QStringLiteral("没有写入该表的权限");
    case Cause::MissingTable:
        return QStringLiteral("数据库中没有手动签到记录表 T_MJ_SJCJ");
    case Cause::Locked:
        return QStringLiteral("数据库被其他程序锁定，没有写入");
    case Cause::Connection:
        return QStringLiteral("无法连接数据库，没有写入");
    case Cause::Other:
        break;
    }
    return QStringLiteral("数据库拒绝写入这条签到记录");
}

QString ManualSignIn::lookUpReason(Cause cause)
{
    switch (cause) {
    case Cause::Permission:
        return QStringLiteral("没有读取签到记录的权限");
    case Cause::MissingTable:
        return QStringLiteral("数据库中没有手动签到记录表 T_MJ_SJCJ");
    default:
        break;
    }
    return QStringLiteral("数据库拒绝读取签到记录");
}

QString ManualSignIn::writtenText(const QString& name)
{
    return QStringLiteral("已为“%1”签到").arg(name);
}

QString ManualSignIn::notWrittenText(const QString& name)
{
    return QStringLiteral("“%1”的签到没有写入，可以重试").arg(name);
}

QString ManualSignIn::unknownText(const QString& name, const QString& reason)
{
    return QStringLiteral(
        "“%1”的签到结果未知：%2。结果确定后会显示在这里；再签一次可能写两条记录。")
        .arg(name, reason);
}

QString ManualSignIn::stillUnknownText(const QString& name)
{
    return QStringLiteral("“%1”的签到结果未知，正在核实，结果确定后会显示在这里。").arg(name);
}

QString ManualSignIn::alreadyArrivedText(const QString& name, const QDateTime& at, Source source)
{
    if (!at.isValid())
        return QStringLiteral("“%1”已经签到").arg(name);
    return QStringLiteral("“%1”已经签到（%2 %3）")
        .arg(name, at.toString(QStringLiteral("HH:mm")),
            source == Source::Swipe ? QStringLiteral("刷卡") : QStringLiteral("手动签到"));
}

QString ManualSignIn::refusedText(const QString& reason, const QString& error)
{
    QString text = QStringLiteral("手动签到失败：") + reason;
    if (!error.isEmpty())
        text += QStringLiteral("。详细信息：") + error;
    return text;
}

QString ManualSignIn::unconfirmableText(const QString& name, const QString& reason)
{
    return QStringLiteral("“%1”的签到结果未知：%2，本机看不到手动签到记录，刷新名单也不会显示。"
                          "请在考勤系统中核对；再签一次可能写两条记录。")
        .arg(name, reason);
}

QString ManualSignIn::unresolvedText(const QString& name)
{
    return QStringLiteral("“%1”的签到结果未知，请在考勤系统中核对").arg(name);
}

QString ManualSignIn::cannotReadText()
{
    return QStringLiteral("本机的数据库账号没有读取手动签到记录（T_MJ_SJCJ）的权限：看不到"
                          "其他签到点和以前写入的手动签到，无法防止同一人被签到两次。"
                          "手动签到前请先在考勤系统中核对。");
}
