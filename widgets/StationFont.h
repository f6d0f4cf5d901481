// The station's typefaces with their fallbacks, so Chinese text never shows as boxes.
#pragma once

#include <QFont>
#include <QStringList>

class QWidget;

class StationFont
{
public:
    enum class Face { Hei, YaHei, Song };

    // A font of the face at a pixel size. Each face falls back to the nearest installed one:
    // the Windows face first, then the Noto CJK faces Debian installs.
    static QFont font(Face face, int pixelSize, bool bold = false);
    static QStringList families(Face face);

    // The faces people's names are set in: the board's lists and lines, the list window's grid.
    static QList<QFont> nameFonts();

    // A sample of the board's Chinese texts: its labels' words. A font that shows these shows
    // the board; a rare character of a name it lacks is the font report's (FontReport).
    static QString chineseSample();
    // Whether the installed fonts show every character of the text: a station face, one of
    // its fallbacks or any font the system falls back to.
    static bool covers(const QString& text);
    // Empty when an installed font shows the station's Chinese texts; otherwise the report's
    // text: an English line, readable without such a font, then the Chinese sentence.
    static QString missingChineseFontText();
    // Shows the error report when no installed font shows the station's Chinese texts; the
    // program goes on. Whether it was shown.
    static bool reportIfMissing(QWidget* parent);
};
