// The meeting the board selects by itself at start: a number from the command line, or the
// meeting of the moment.
#pragma once

#include <QDateTime>

class Connection;
class RowSet;

class StartupMeeting
{
public:
    // Nothing to select; a meeting by its number; the meeting of the moment.
    enum class Kind { None, Number, Today };

    StartupMeeting() = default;
    static StartupMeeting number(int hybh);
    static StartupMeeting today();

    Kind kind() const { return m_kind; }
    int meetingNumber() const { return m_number; }
    bool isNone() const { return m_kind == Kind::None; }

    // The catalogue row (from 0, in the catalogue's order, which is the selector's) to select,
    // or -1. For Number: the first row with the number. For Today: of every row, also rows
    // that share a number, the one whose sign-in window holds now (the latest start of
    // several, the first in order of equal ones), else today's next one by start time, else
    // none. Rows whose times cannot be read are passed over. Moves the catalogue's current row.
    int find(RowSet& catalogue, const QDateTime& now) const;

    // Whether the register holds a meeting, asked on a connection of its own before the board
    // opens: Duplicate when several rows carry the number (rows, when given, says how many);
    // Unreadable when the register cannot be read now (the board reads it later).
    enum class Lookup { Known, Unknown, Duplicate, Unreadable };
    static Lookup lookUp(Connection& connection, int hybh, int* rows = nullptr);

private:
    Kind m_kind = Kind::None;
    int m_number = 0;
};
