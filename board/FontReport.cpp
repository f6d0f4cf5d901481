// The board's font report: after every tally, the characters of the names in its lists that no
// installed font shows, logged once per new set and named in the status line for a minute.
#include "board/FontReport.h"

#include "data/StationLog.h"
#include "logic/session/BoardSession.h"

FontReport::FontReport(const BoardSession& session, bool labelsCovered)
    : m_session(session)
    , m_labelsCovered(labelsCovered)
{
}

void FontReport::scan()
{
    const FontGaps gaps = FontGaps::find(
        FontNotice::people(m_session.state()), [this](char32_t c) { return m_coverage.shows(c); });
    if (FontNotice::kind(m_labelsCovered, gaps) != FontNotice::Kind::Line) {
        m_notice.update(FontGaps());
        return;
    }
    if (m_notice.update(gaps))
        qCWarning(lcStationFont, "%s", qUtf8Printable(gaps.logLine()));
}
