#pragma once

#include <memory>
#include <type_traits>
#include <windows.h>

namespace quintarn {

// Owns one window and destroys it when it goes away, on the thread that made it (Win32 refuses
// DestroyWindow from any other).
struct WindowDestroyer {
    void operator()(HWND window) const
    {
        if (window != nullptr) {
            ::DestroyWindow(window);
        }
    }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

}  // namespace quintarn
