// The station's typefaces with their fallbacks, so Chinese text never shows as boxes.
#pragma once

#include <QFont>
#include <QStringList>

class StationFont
{
public:
    enum class Face { Hei, YaHei, Song };

    // A font of the face at a pixel size. Each face falls back to the nearest installed one:
    // the Windows face first, then the Noto CJK faces Debian installs.
    static QFont font(Face face, int pixelSize, bool bold = false);
    static QStringList families(Face face);
};
