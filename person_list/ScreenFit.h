// Keeps a window on its screen: moved back when partly off it, widened only as far as it has room.
#pragma once

class QWidget;

namespace ScreenFit {

// Moves the window back onto its screen's free area when its place would put part of its
// frame off it.
void keepOnScreen(QWidget* window);
// Widens the window (never narrows it) to width, or to the screen's free width when that is
// less, and keeps it on screen.
void widenTo(QWidget* window, int width);

} // namespace ScreenFit
