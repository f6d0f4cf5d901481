// The proportion strip's colours and the colour maths that keeps them apart: relative luminance
// and contrast as WCAG 2 defines them, in normal vision and as red-green colour-blind viewers see.
#include "widgets/StripPalette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace StripPalette {

namespace {

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// Colour-vision deficiency at full severity after Machado, Oliveira and Fernandes (2009), "A
// physiologically-based model for simulation of color vision deficiency", applied to linear
// RGB. Each row sums to 1, so greys stay the grey they are.
constexpr Matrix DeuteranopiaMatrix { {
    { 0.367322, 0.860646, -0.227968 },
    { 0.280085, 0.672501, 0.047413 },
    { -0.011820, 0.042940, 0.968881 },
} };
constexpr Matrix ProtanopiaMatrix { {
    { 0.152286, 1.052583, -0.204868 },
    { 0.114503, 0.786281, 0.099216 },
    { -0.003882, -0.048116, 1.051998 },
} };

// sRGB transfer function: an 8-bit channel to linear light and back.
double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int encoded(double value)
{
    const double v = std::clamp(value, 0.0, 1.0);
    const double c = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return int(std::lround(c * 255));
}

Rgb seen(const QColor& colour, Vision vision)
{
    const Rgb rgb { linear(colour.red()), linear(colour.green()), linear(colour.blue()) };
    if (vision == Vision::Normal)
        return rgb;
    const Matrix& m = vision == Vision::Deuteranopia ? DeuteranopiaMatrix : ProtanopiaMatrix;
    Rgb out {};
    for (int row = 0; row < 3; ++row) {
        const double v = m[row][0] * rgb[0] + m[row][1] * rgb[1] + m[row][2] * rgb[2];
        out[row] = std::clamp(v, 0.0, 1.0);
    }
    return out;
}

} // namespace

QList<Vision> visions()
{
    return { Vision::Normal, Vision::Deuteranopia, Vision::Protanopia };
}

QColor arrived()
{
    return QColor(0x74, 0xC9, 0x8A);
}

QColor absent()
{
    return QColor(0x8E, 0x1B, 0x1B);
}

QColor away()
{
    return QColor(0xF0, 0xB4, 0x3C);
}

QList<QColor> parts()
{
    return { arrived(), absent(), away() };
}

QColor outline()
{
    return QColor(0x40, 0x4A, 0x57);
}

QColor textOn(const QColor& part)
{
    const QColor dark(0x1A, 0x1A, 0x1A);
    const QColor light(Qt::white);
    return contrast(part, dark) >= contrast(part, light) ? dark : light;
}

QColor simulated(const QColor& colour, Vision vision)
{
    const Rgb rgb = seen(colour, vision);
    return QColor(encoded(rgb[0]), encoded(rgb[1]), encoded(rgb[2]));
}

double luminance(const QColor& colour, Vision vision)
{
    const Rgb rgb = seen(colour, vision);
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
}

double contrast(const QColor& a, const QColor& b, Vision vision)
{
    const double la = luminance(a, vision);
    const double lb = luminance(b, vision);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace StripPalette
