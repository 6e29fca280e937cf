#pragma once

#include "base/HeldFilePatience.h"

#include <functional>
#include <windows.h>

namespace quintarn {

// Whether a failed rename or delete says that another program holds the file open:
// ERROR_SHARING_VIOLATION (it was opened without sharing delete, which a rename of it and its
// deletion need) or ERROR_ACCESS_DENIED (what a rename over such a file, or over a file whose
// deletion is still pending, gives). Byte-range locks (ERROR_LOCK_VIOLATION) stop reads and writes,
// never a rename or a delete, so they are no cause for waiting here.
bool isHeldByAnotherProgram(DWORD error);

// Calls `attempt` (a Win32 call: nonzero when done, else GetLastError says why) until it is done,
// fails for another reason or `patience` runs out. Returns 0 or the last failure's error.
DWORD retryWhileHeld(const HeldFilePatience& patience, const std::function<BOOL()>& attempt);

}  // namespace quintarn
