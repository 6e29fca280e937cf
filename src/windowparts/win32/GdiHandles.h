#pragma once

#include <memory>
#include <type_traits>
#include <windows.h>

namespace quintarn {

// Owners of the GDI and USER objects the Win32 window makes, each freed by the call that frees
// its kind when the owner goes away.
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const
    {
        if (object != nullptr) {
            ::DeleteObject(object);
        }
    }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

struct IconDestroyer {
    void operator()(HICON icon) const
    {
        if (icon != nullptr) {
            ::DestroyIcon(icon);
        }
    }
};
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

// A memory device context of CreateCompatibleDC.
struct MemoryDcDeleter {
    void operator()(HDC dc) const
    {
        if (dc != nullptr) {
            ::DeleteDC(dc);
        }
    }
};
using UniqueMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

}  // namespace quintarn
