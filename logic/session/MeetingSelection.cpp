// What a chosen meeting means for the board: its number, sign-in window, devices and header.
#include "logic/session/MeetingSelection.h"

#include "data/DateTimeText.h"
#include "data/Gbk.h"
#include "data/RowTable.h"
#include "data/StationError.h"

QString MeetingSelection::catalogueItem(const RowTable& catalogue)
{
    const QDateTime rq = catalogue.fieldDateTime(QStringLiteral("rq"));
    return catalogue.fieldText(QStringLiteral("hybh")) + QStringLiteral("; ")
        + catalogue.fieldText(QStringLiteral("hymc")) + QStringLiteral("; ")
        + DateTimeText::format(rq) + QStringLiteral(";")
        + catalogue.fieldText(QStringLiteral("kssj")) + QStringLiteral("~")
        + catalogue.fieldText(QStringLiteral("jssj"));
}

QString MeetingSelection::numberText(const QString& selectorText)
{
    const int semicolon = selectorText.indexOf(QLatin1Char(';'));
    return semicolon < 0 ? QString() : selectorText.left(semicolon);
}

int MeetingSelection::meetingNumber(const QString& selectorText)
{
    if (!selectorText.contains(QLatin1Char(';')))
        throw StationError(QStringLiteral("“%1”不是有效的会议编号：请从列表中选择会议，"
                                          "或输入会议编号并以分号结尾，例如“12;”")
                               .arg(selectorText));
    const QString text = numberText(selectorText);
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        throw StationError(QStringLiteral("“%1”不是有效的整数").arg(text));
    return number;
}

int MeetingSelection::secondsOfDay(const QString& text)
{
    QTime t;
    if (!DateTimeText::parseTimeOfDay(text, &t))
        throw StationError(QStringLiteral("“%1”不是有效的时间").arg(text));
    return t.msecsSinceStartOfDay() / 1000;
}

SignInWindow MeetingSelection::signInWindow(
    const QDateTime& base, const QString& start, const QString& end, const QString& lead)
{
    const QString suffix = QStringLiteral(":00");
    const int startSecs = secondsOfDay(start + suffix);
    int endSecs = secondsOfDay(end + suffix);
    const int leadSecs = lead.trimmed().isEmpty() ? 0 : secondsOfDay(lead + suffix);
    // A meeting that ends earlier in the day than it starts runs past midnight.
    if (endSecs < startSecs)
        endSecs += 24 * 3600;
    return { base.addSecs(startSecs - leadSecs), base.addSecs(endSecs), base.addSecs(startSecs) };
}

QString MeetingSelection::meetingLabel(const RowTable& catalogue)
{
    return QStringLiteral("会议“%1”（编号 %2）")
        .arg(catalogue.fieldText(QStringLiteral("HYMC")),
            catalogue.fieldText(QStringLiteral("HYBH")));
}

SignInWindow MeetingSelection::meetingWindow(const RowTable& catalogue)
{
    const QString meeting = meetingLabel(catalogue);
    QDateTime base;
    try {
        base = catalogue.fieldDateTime(QStringLiteral("RQ"));
    } catch (const StationError&) {
        throw StationError(QStringLiteral("%1的日期（RQ）“%2”不是有效的日期，不能选择这个会议")
                               .arg(meeting, catalogue.fieldText(QStringLiteral("RQ"))));
    }
    if (!base.isValid())
        throw StationError(QStringLiteral("%1没有日期（RQ），不能选择这个会议").arg(meeting));
    struct TimeField
    {
        const char* field;
        const char* title;
    };
    const TimeField fields[]
        = { { "KSSJ", "开始时间" }, { "JSSJ", "结束时间" }, { "FSJ", "提前时间" } };
    QString texts[3];
    for (int i = 0; i < 3; ++i) {
        const QString name = QString::fromLatin1(fields[i].field);
        texts[i] = catalogue.fieldText(name);
        const bool mayBeEmpty = i == 2;
        bool readable = mayBeEmpty && texts[i].trimmed().isEmpty();
        if (!readable) {
            QTime t;
            readable = DateTimeText::parseTimeOfDay(texts[i] + QStringLiteral(":00"), &t);
        }
        if (!readable) {
            const QString what = QString::fromUtf8(fields[i].title);
            throw StationError(texts[i].trimmed().isEmpty()
                    ? QStringLiteral("%1没有%2（%3），不能选择这个会议").arg(meeting, what, name)
                    : QStringLiteral("%1的%2（%3）“%4”不是有效的时间，应写作“时:分”，"
                                     "例如“08:30”")
                          .arg(meeting, what, name, texts[i]));
        }
    }
    return signInWindow(base, texts[0], texts[1], texts[2]);
}

QString MeetingSelection::deviceList(const RowTable& devices, const QString& meetingDevices)
{
    if (!devices.isOpen() || devices.isEmpty())
        return meetingDevices;
    const int column = devices.fieldIndex(QStringLiteral("SBDZ"));
    QStringList addresses;
    for (int row = 0; row < devices.recordCount(); ++row)
        addresses << (column >= 0 ? devices.text(row, column) : QString());
    return addresses.join(QLatin1Char(','));
}

MeetingHeader MeetingSelection::header(const RowTable& catalogue)
{
    MeetingHeader h;
    const QString name = catalogue.fieldText(QStringLiteral("HYMC"));
    if (Gbk::byteLength(name) > NameLineBytes) {
        h.nameLine1 = Gbk::leftBytes(name, NameLineBytes);
        h.nameLine2 = name.mid(h.nameLine1.size());
    } else {
        h.nameLine1 = name;
    }
    h.place = QStringLiteral("会议地点：") + catalogue.fieldText(QStringLiteral("HYDD"));
    h.date = QStringLiteral("会议日期：")
        + DateTimeText::formatDate(catalogue.fieldDateTime(QStringLiteral("RQ")).date());
    h.time = QStringLiteral("开始时间：") + catalogue.fieldText(QStringLiteral("KSSJ"));
    return h;
}

QString MeetingSelection::shortenedItem(
    const QString& item, int maxWidth, const std::function<int(const QString&)>& width)
{
    if (width(item) <= maxWidth)
        return item;
    // "hybh; hymc; rq;kssj~jssj": the name lies between the first "; " and the last one.
    const QString separator = QStringLiteral("; ");
    const qsizetype nameStart = item.indexOf(separator);
    const qsizetype nameEnd = item.lastIndexOf(separator);
    if (nameStart < 0 || nameEnd <= nameStart)
        return item;
    const QString head = item.left(nameStart + separator.size());
    const QString name = item.mid(head.size(), nameEnd - head.size());
    const QString tail = item.mid(nameEnd);
    const QString mark = QStringLiteral("…");
    auto withName = [&](qsizetype keep) { return head + name.left(keep) + mark + tail; };
    // The longest start of the name that fits; none at all when even that is too wide.
    qsizetype low = 0;
    qsizetype high = name.size() - 1;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (width(withName(mid)) <= maxWidth)
            low = mid;
        else
            high = mid - 1;
    }
    // Never split a surrogate pair.
    if (low > 0 && name.at(low - 1).isHighSurrogate())
        --low;
    return withName(low);
}

QVariant MeetingSelection::deviceGroupValue(const RowTable& catalogue)
{
    const QString text = catalogue.fieldText(QStringLiteral("HYSBH"));
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    return text.isEmpty() ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(text);
}
