// The person list's search: finds a person by the start of the employee number or part of the name.
#pragma once

#include <QList>
#include <QString>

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
};
