// What a chosen meeting means for the board: its number, sign-in window, devices and header.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

class RowTable;

struct SignInWindow
{
    QDateTime start; // first instant, included
    QDateTime end; // last instant, included
    QDateTime meetingStart; // the meeting's own start, RQ + KSSJ: an arrival after it is late
};

struct MeetingHeader
{
    QString nameLine1;
    QString nameLine2;
    QString place; // "会议地点：" + HYDD
    QString date; // "会议日期：" + RQ as a short date
    QString time; // "开始时间：" + KSSJ as stored
};

class MeetingSelection
{
public:
    // The catalogue item of the catalogue's current row: "hybh; hymc; rq;kssj~jssj".
    static QString catalogueItem(const RowTable& catalogue);

    // The meeting number in a selector text: the part before the first ";". Raises a
    // StationError when there is no ";" or the part is not an integer.
    static int meetingNumber(const QString& selectorText);
    // The text before the first ";" (empty when there is none).
    static QString numberText(const QString& selectorText);

    // The window from RQ, KSSJ, JSSJ and FSJ. The times are "HH:MM" texts to which ":00" is
    // appended; a text that is not then hours:minutes:seconds raises a StationError. An empty
    // (or blank) lead time means none; an end earlier than the start is on the next day.
    static SignInWindow signInWindow(
        const QDateTime& base, const QString& start, const QString& end, const QString& lead);

    // The window of the catalogue's current row. A meeting without a date, or a time that
    // cannot be read, raises a StationError that names the meeting and the field.
    static SignInWindow meetingWindow(const RowTable& catalogue);

    // "会议“name”（编号 n）": how error texts name the catalogue's current row.
    static QString meetingLabel(const RowTable& catalogue);

    // Device addresses of the group rows ("SBDZ"), joined by ","; the meeting's own text
    // when the group has no rows or is not open.
    static QString deviceList(const RowTable& devices, const QString& meetingDevices);
    // The current meeting's device group (HYSBH) as the value the device-group query binds: a
    // number when it reads as one, a null number when empty, else the text as it stands.
    static QVariant deviceGroupValue(const RowTable& catalogue);

    // Header texts of the catalogue's current row. A name longer than 40 GBK bytes goes on
    // two lines; a character that would straddle byte 40 goes whole to the second.
    static MeetingHeader header(const RowTable& catalogue);

    // A catalogue item for a space maxWidth wide (width() measures a text): the item itself when
    // it fits, else with the meeting name cut short and marked "…". The number, the date and
    // the times are never cut, even when they alone do not fit.
    static QString shortenedItem(
        const QString& item, int maxWidth, const std::function<int(const QString&)>& width);

    static constexpr int NameLineBytes = 40;

private:
    static int secondsOfDay(const QString& text);
};
