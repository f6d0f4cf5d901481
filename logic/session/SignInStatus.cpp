// The status line's words and the sign-in window's text on the header.
#include "logic/session/SignInStatus.h"

namespace SignInStatus {

Phase phase(const QDateTime& start, const QDateTime& end, const QDateTime& now)
{
    if (!start.isValid() || !end.isValid())
        return Phase::NoMeeting;
    if (now < start)
        return Phase::Before;
    if (now <= end)
        return Phase::Open;
    return Phase::Closed;
}

QString text(const QString& fault, bool noDevices, Phase phase)
{
    if (!fault.isEmpty())
        return fault;
    // Without devices nobody can sign in, whatever the clock says.
    if (noDevices)
        return QStringLiteral("本会议没有签到设备");
    switch (phase) {
    case Phase::Before:
        return QStringLiteral("签到未开始");
    case Phase::Open:
        return QStringLiteral("正在签到...");
    case Phase::Closed:
        return QStringLiteral("签到已结束");
    case Phase::NoMeeting:
        break;
    }
    return QStringLiteral("请选择会议");
}

QString openingText(const QDateTime& start, const QDateTime& end, const QDateTime& now)
{
    if (phase(start, end, now) != Phase::Before)
        return QString();
    QString at = start.toString(QStringLiteral("HH:mm"));
    if (start.date() > now.date())
        at = start.toString(QStringLiteral("M月d日 ")) + at;
    QString text = QStringLiteral("签到将于 %1 开始").arg(at);
    // Whole minutes, rounded up: one second before the start is "还有 1 分钟", never 0.
    const qint64 left = (now.msecsTo(start) + 59999) / 60000;
    if (left <= 60)
        text += QStringLiteral("（还有 %1 分钟）").arg(left);
    return text;
}

QString windowText(const QDateTime& start, const QDateTime& end)
{
    if (!start.isValid() || !end.isValid())
        return QString();
    const QString format = QStringLiteral("HH:mm");
    const QString nextDay = end.date() > start.date() ? QStringLiteral("次日") : QString();
    return QStringLiteral("签到时间：") + start.toString(format) + QChar(0x2013) + nextDay
        + end.toString(format);
}

} // namespace SignInStatus
