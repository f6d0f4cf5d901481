// The board's font report: after every tally, the characters of the names in its lists that no
// installed font shows, logged once per new set and named in the status line for a minute.
#pragma once

#include "logic/session/FontNotice.h"
#include "widgets/GlyphCoverage.h"

#include <QDateTime>
#include <QString>

class BoardSession;

class FontReport
{
public:
    // labelsCovered: an installed font shows the board's own texts. Without one the start's
    // error report has said so, and this reports nothing.
    explicit FontReport(const BoardSession& session, bool labelsCovered);

    // Looks at the session's lists again (after a tally or a selection).
    void scan();
    // The status line's font line at now, empty when there is none (FontNotice::line).
    QString line(const QDateTime& now, bool warningShown)
    {
        return m_notice.line(now, warningShown);
    }
    const FontGaps& gaps() const { return m_notice.gaps(); }

private:
    const BoardSession& m_session;
    bool m_labelsCovered;
    GlyphCoverage m_coverage;
    FontNotice m_notice;
};
