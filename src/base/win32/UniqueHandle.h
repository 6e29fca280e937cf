#pragma once

#include <memory>
#include <type_traits>
#include <windows.h>

namespace quintarn {

// Owns one kernel object handle (a process, a thread, a file, an event) and closes it when it goes
// away. Empty for nullptr and for INVALID_HANDLE_VALUE, the two ways Win32 calls say "no handle".
struct HandleCloser {
    void operator()(HANDLE handle) const
    {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
        }
    }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

}  // namespace quintarn
