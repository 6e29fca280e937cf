#pragma once

#include <windows.h>

namespace quintarn {

// One WM_PAINT: BeginPaint when made, EndPaint when it goes (also validating the window's update
// region, so the paint is not asked for again).
class PaintSession {
public:
    explicit PaintSession(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
    ~PaintSession() { ::EndPaint(window_, &paint_); }
    PaintSession(const PaintSession&) = delete;
    PaintSession& operator=(const PaintSession&) = delete;

    HDC dc() const { return dc_; }
    const RECT& area() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

}  // namespace quintarn
