/*
 * Adapts a Win32 call that reports failure through GetLastError to HeldFilePatience's retry, so
 * that waiting goes on only while the error says another program holds the file.
 */
#include "base/win32/HeldFileRetry.h"

namespace quintarn {

bool isHeldByAnotherProgram(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

DWORD retryWhileHeld(const HeldFilePatience& patience, const std::function<BOOL()>& attempt)
{
    return static_cast<DWORD>(patience.retry(
        [&attempt]() -> unsigned long {
            // Zero means done, so a successful attempt ends the retrying at once.
            if (attempt()) {
                return 0;
            }
            const DWORD error = ::GetLastError();
            return error != 0 ? error : ERROR_GEN_FAILURE;  // a failure never reads as done
        },
        [](unsigned long error) { return isHeldByAnotherProgram(static_cast<DWORD>(error)); }));
}

}  // namespace quintarn
