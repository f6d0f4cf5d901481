// Which characters the installed fonts show: a character is shown when each of the station's
// faces that show people's names draws it from one of its families or from a font the system
// falls back to, and not as the empty box of a missing glyph.
#include "widgets/GlyphCoverage.h"

#include "widgets/StationFont.h"

#include <QFontMetrics>

#include <algorithm>

GlyphCoverage::GlyphCoverage()
    : GlyphCoverage(StationFont::nameFonts())
{
}

GlyphCoverage::GlyphCoverage(const QList<QFont>& fonts)
    : m_fonts(fonts)
{
}

bool GlyphCoverage::shows(char32_t c)
{
    auto known = m_known.constFind(c);
    if (known == m_known.constEnd()) {
        const bool all = std::all_of(
            m_fonts.begin(), m_fonts.end(), [c](const QFont& font) { return shows(font, c); });
        known = m_known.insert(c, all);
    }
    return known.value();
}

bool GlyphCoverage::shows(const QFont& font, char32_t c)
{
    // The metrics ask the font's engine for the character's script: the engine of the font's
    // families with the system's fallbacks behind them, the one the text engine draws with.
    // A character none of them holds is drawn as a box.
    return QFontMetrics(font).inFontUcs4(uint(c));
}
