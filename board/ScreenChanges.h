// Restarts a settle timer on every change of the screens: one added or removed, the primary
// one changed, or a screen's geometry (and, when asked, its free area) changed.
#pragma once

class QTimer;

namespace ScreenChanges {

// The timer lives as long as the connections: they end with it.
void restart(QTimer& settle, bool availableAreaToo = false);

} // namespace ScreenChanges
