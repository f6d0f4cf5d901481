// The person list's search: finds a person by the start of the employee number or part of the name.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Connection;
class RowSet;

class PersonSearch
{
public:
    // True when the row's employee number (GH) starts with the text or its name (Name)
    // contains it, ignoring case. Blanks around the text are ignored; an empty text matches
    // nothing, and a field the set lacks never matches.
    static bool matches(const RowSet& set, int row, const QString& text);

    // The first matching row at or after fromRow, wrapping past the last row to the first;
    // -1 when no row matches or the set is closed. A fromRow outside the set starts at row 0.
    static int find(const RowSet& set, const QString& text, int fromRow);

    // Every matching row, first to last; empty for an empty text or a closed set.
    static QList<int> matchingRows(const RowSet& set, const QString& text);

    // One match of a search, counted in the order the list is shown in.
    struct Hit
    {
        int position = -1; // where the list shows it; -1 when nothing matches
        int ordinal = 0; // 1 for the first match shown, up to count
        int count = 0;
    };
    // The first of the matches' shown positions (ascending) at or after from, wrapping past the
    // last to the first.
    static Hit pick(const QList<int>& positions, int from);
    // What the search field says about it: "第 2/5 个", "没有找到" when nothing matches.
    static QString hitText(const Hit& hit);

    // Where a person the shown list lacks is: the first match in another list of the meeting,
    // else an employee the meeting has not registered, else nobody.
    enum class Place { Arrived, Away, Expected, Unregistered, Unknown };
    struct Whereabouts
    {
        Place place = Place::Unknown;
        QString gh;
        QString name;
        QDateTime arrivedAt; // the first swipe, for Place::Arrived, filled by the caller
        int row = -1; // the matching row of the set findIn read
    };
    // The first row of the set that matches text, as whereabouts at place; Unknown when none.
    // The arrival's time is the caller's to read from that row (the tally's field).
    static Whereabouts findIn(const RowSet& set, const QString& text, Place place);
    // The employees (T_GLZX_YGWH) whose number or name is the text, at most a few, through the
    // station's statement helpers; empty when there are none or the statement failed.
    static QList<Whereabouts> employees(Connection& connection, const QString& text);
    // The line that says it: "严思思 已于 08:31 签到", "赵敏 公出请假", "严思思 在应到名单中",
    // "王五（0420）不在本会议名单中", "找不到“xyz”" (text is what was searched).
    static QString whereText(const Whereabouts& where, const QString& text);
};
