// The meeting the board selects by itself at start: a number from the command line, or the
// meeting of the moment.
#pragma once

#include <QDateTime>

#include <QStringList>

class RowSet;
class RowTable;

class StartupMeeting
{
public:
    // Nothing to select; a meeting by its number; the meeting of the moment.
    enum class Kind { None, Number, Today };

    StartupMeeting() = default;
    static StartupMeeting number(int hybh);
    static StartupMeeting today();
    // The command line's --meeting: a number the register does not hold, or holds more than
    // once, ends the program (refusal) instead of being reported on the board.
    static StartupMeeting required(int hybh);

    Kind kind() const { return m_kind; }
    int meetingNumber() const { return m_number; }
    bool isNone() const { return m_kind == Kind::None; }
    bool isRequired() const { return m_required; }

    // For a required number: the text that ends the program, when the register's readable rows
    // (catalogue) and its unreadable ones (skippedNumbers) do not hold it exactly once; empty
    // when they do.
    QString refusal(const RowTable& catalogue, const QStringList& skippedNumbers) const;

    // The catalogue row (from 0, in the catalogue's order, which is the selector's) to select,
    // or -1. For Number: the first row with the number. For Today: of every row, also rows
    // that share a number, the one whose sign-in window holds now (the latest start of
    // several, the first in order of equal ones), else today's next one by start time, else
    // none. Rows whose times cannot be read are passed over. Moves the catalogue's current row.
    int find(RowSet& catalogue, const QDateTime& now) const;

private:
    Kind m_kind = Kind::None;
    int m_number = 0;
    bool m_required = false;
};
