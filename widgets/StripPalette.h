// The proportion strip's colours and the colour maths that keeps them apart: relative luminance
// and contrast as WCAG 2 defines them, in normal vision and as red-green colour-blind viewers see.
#pragma once

#include <QColor>
#include <QList>

namespace StripPalette {

enum class Vision {
    Normal,
    Deuteranopia, // no green cones
    Protanopia, // no red cones
};
QList<Vision> visions();

// The parts in the order of the counts row: arrived (green), absent (red), away (amber).
// Light, dark, light: neighbours differ in brightness, which colour-blind viewers still see.
QColor arrived();
QColor absent();
QColor away();
QList<QColor> parts();
// The frame around the bar, which sets its light parts off from the white row under it.
QColor outline();
// The text written on a part: dark on a light part, white on a dark one.
QColor textOn(const QColor& part);

// The colour as a viewer of that vision sees it (8 bits a channel).
QColor simulated(const QColor& colour, Vision vision);
// Relative luminance, 0 (black) to 1 (white), of the colour as seen in that vision.
double luminance(const QColor& colour, Vision vision = Vision::Normal);
// Contrast ratio, 1 to 21, of two colours as seen in that vision.
double contrast(const QColor& a, const QColor& b, Vision vision = Vision::Normal);

} // namespace StripPalette
