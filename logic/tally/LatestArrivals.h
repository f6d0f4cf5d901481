// The board's line of the latest arrivals: "最新签到：张伟 文学院 08:29 · 李娜 后勤处 08:28 · …",
// newest first, as many whole entries as fit.
#pragma once

#include "data/StoredTime.h"
#include "logic/tally/AttendanceTally.h"

#include <QList>
#include <QString>

#include <functional>

class RowTable;

class LatestArrivals
{
public:
    // One arrival as the line shows it.
    struct Entry
    {
        QString name; // as the board shows it: trimmed, one line, cut to NameBytes
        QString department; // the same, cut to DepartmentBytes; empty for none
        StoredTime time; // the first swipe in the window, as the server stores it
    };

    // The people of an arrived set (AttendanceTally::arrivedFields) with a first swipe time,
    // newest first; equal times keep the set's order. A name is shown as PersonName::shown gives
    // it (an empty one as the number and "（未登记）"), each run of line breaks and control
    // characters as one space (PersonName::onBoard), without blanks at either end, and cut on a
    // character boundary at the bytes the absentee line gives it. A set without those fields
    // gives none. At most the newest MostShown are given: no line holds more.
    static QList<Entry> entries(const RowTable& arrived);
    // The same with the set's times already read (ArrivalTimes::all), one per row.
    static QList<Entry> entries(const RowTable& arrived, const QList<StoredTime>& times);
    static constexpr int MostShown = 64;

    // "张伟 文学院 08:29"; without a department "张伟 08:29".
    static QString entryText(const Entry& entry);

    // The line for a space maxWidth wide, width() measuring a text as drawn: the prefix, then the
    // entries in the order given, joined by the separator, as many whole ones as fit. When not
    // even the first fits whole, it is shown with its department shortened and marked "…" (the
    // name and the time stay), else without its department, else cut at the end and marked;
    // empty for no entries or a space too narrow for anything but the prefix.
    static QString line(const QList<Entry>& newestFirst, int maxWidth,
        const std::function<int(const QString&)>& width);

    static QString prefix() { return QStringLiteral("最新签到："); }
    static QString separator() { return QStringLiteral(" · "); }
    static QString mark() { return QStringLiteral("…"); }

    // The absentee line's field (FormatAbsentLine) holds 100 bytes; a department starts after a
    // two-character name and the gap.
    static constexpr int NameBytes = 100;
    static constexpr int DepartmentBytes = 100 - (AttendanceTally::AbsentLineGap + 2);
};
