#pragma once

#include <windows.h>

namespace quintarn {

// Moves `window`, keeping its size, to the middle of the work area (the screen without the
// taskbar) of the monitor it is on, or of the primary monitor when it is on none yet. Does nothing
// when the system cannot tell the work area.
void centreOnWorkArea(HWND window);

}  // namespace quintarn
