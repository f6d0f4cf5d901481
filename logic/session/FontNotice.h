// The font report on the board: whether the fonts' gaps in the names are a new set (one log
// line each), and the status line that names them for a minute, after any fault marker.
#pragma once

#include "logic/people/FontGaps.h"
#include "logic/session/BoardState.h"

#include <QDateTime>
#include <QList>
#include <QString>

class FontNotice
{
public:
    // How long the status line names the gaps: a minute of the line being seen.
    static constexpr qint64 ShownMilliseconds = 60 * 1000;

    // What shows when the board's fonts fall short. Without a font for the board's own Chinese
    // texts every character is missing: the error report at start says so, and no line
    // repeats it. Otherwise the line names the gaps, when there are any.
    enum class Kind { Nothing, Box, Line };
    static Kind kind(bool labelsCovered, const FontGaps& gaps);

    // The people of the board's lists, in the order the report names them: expected, absent,
    // arrived, then the leave list (which also holds people the expected list does not).
    static QList<FontGaps::Person> people(const BoardState& state);

    // The gaps after the lists changed (a tally or a selection). True when their characters
    // are a set other than the last one reported: the caller logs it, and the line shows
    // again for a minute. The same set in other people only renews the line's text.
    bool update(const FontGaps& gaps);
    const FontGaps& gaps() const { return m_gaps; }

    // The status line at now: the gaps' line during its minute, empty otherwise. A warning of the
    // status line (a fault marker, "本会议没有签到设备")
    // goes first: while warningShown the line waits and its minute stands still, so the whole
    // minute is seen once the fault clears. Asked on every clock tick, each asking counts the
    // time since the previous one to the minute when the line showed then.
    QString line(const QDateTime& now, bool warningShown);

private:
    FontGaps m_gaps;
    QList<char32_t> m_reported;
    qint64 m_shown = 0; // milliseconds the line was seen of its minute
    QDateTime m_lastAsked;
    bool m_showing = false;
};
