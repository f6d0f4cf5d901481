// Keeps a window on its screen: moved back when partly off it, widened only as far as it has room,
// its type and fixed places scaled to its screen.
#pragma once

class QWidget;

namespace ScreenFit {

// Moves the window back onto its screen's free area when its place would put part of its
// frame off it.
void keepOnScreen(QWidget* window);
// Widens the window (never narrows it) to width, or to the screen's free width when that is
// less, and keeps it on screen.
void widenTo(QWidget* window, int width);

// Sets the type of the window and of every widget in it (not of other windows it owns) that was
// given a font of its own to scale times the pixel size it had at the first call.
void scaleType(QWidget* window, double scale);
// Places each child of parent at scale times the geometry it had at the first call.
void scalePlaces(QWidget* parent, double scale);
// A design length at scale, at least 1.
int scaled(int design, double scale);

} // namespace ScreenFit
