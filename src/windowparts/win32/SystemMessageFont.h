#pragma once

#include "windowparts/win32/GdiHandles.h"

namespace quintarn {

// A copy of the font the system's own dialogs and message boxes write in (the non-client metrics'
// message font), at `weight` (FW_NORMAL, FW_BOLD); the stock GUI font's face where the system
// names none.
UniqueFont systemMessageFont(LONG weight = FW_NORMAL);

}  // namespace quintarn
