// The font report on the board: whether the fonts' gaps in the names are a new set (one log
// line each), and the status line that names them for a minute, after any fault marker.
#include "logic/session/FontNotice.h"

#include <algorithm>

FontNotice::Kind FontNotice::kind(bool labelsCovered, const FontGaps& gaps)
{
    if (!labelsCovered)
        return Kind::Box;
    return gaps.isEmpty() ? Kind::Nothing : Kind::Line;
}

QList<FontGaps::Person> FontNotice::people(const BoardState& state)
{
    QList<FontGaps::Person> people;
    for (const RowSet* set :
        { &state.ads_source, &state.ads_result3, &state.ads_result2, &state.ads_result4 }) {
        const int gh = set->fieldIndex(QStringLiteral("GH"));
        const int name = set->fieldIndex(QStringLiteral("Name"));
        if (!set->isOpen() || gh < 0 || name < 0)
            continue;
        for (int row = 0; row < set->recordCount(); ++row)
            people << FontGaps::Person { set->text(row, gh), set->text(row, name) };
    }
    return people;
}

bool FontNotice::update(const FontGaps& gaps)
{
    m_gaps = gaps;
    if (gaps.isEmpty())
        return false;
    QList<char32_t> set = gaps.characters();
    std::sort(set.begin(), set.end());
    if (set == m_reported)
        return false;
    m_reported = set;
    m_shown = 0;
    m_showing = false;
    return true;
}

QString FontNotice::line(const QDateTime& now, bool warningShown)
{
    if (m_showing && m_lastAsked.isValid())
        m_shown += std::max<qint64>(0, m_lastAsked.msecsTo(now));
    m_lastAsked = now;
    m_showing = !warningShown && !m_gaps.isEmpty() && m_shown < ShownMilliseconds;
    return m_showing ? m_gaps.statusLine() : QString();
}
