// Which characters the installed fonts show: a character is shown when each of the station's
// faces that show people's names draws it from one of its families or from a font the system
// falls back to, and not as the empty box of a missing glyph.
#pragma once

#include <QFont>
#include <QHash>
#include <QList>

class GlyphCoverage
{
public:
    // The faces the board and the list window set names in (StationFont::nameFonts()).
    GlyphCoverage();
    explicit GlyphCoverage(const QList<QFont>& fonts);

    // Whether every face shows the character; each character is looked up once.
    bool shows(char32_t c);
    // Whether a font draws the character with a glyph of its own: its families in turn, then
    // the families the system falls back to for the character's script, as the text engine
    // picks them when it draws.
    static bool shows(const QFont& font, char32_t c);

private:
    QList<QFont> m_fonts;
    QHash<char32_t, bool> m_known;
};
