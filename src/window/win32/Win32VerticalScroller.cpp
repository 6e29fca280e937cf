/*
 * Scrolls a window's children vertically by a pixel offset. attach records the window, the content
 * height and the row step, and sets the bar's range and page. handle answers the mouse wheel and
 * the window's own scroll bar, and bringIntoSight scrolls until a child is in view. All three go
 * through scrollTo, which clamps the offset and moves the children. Until attach is called, handle
 * and bringIntoSight do nothing.
 */
#include "window/win32/Win32VerticalScroller.h"

#include <algorithm>

namespace quintarn {

void Win32VerticalScroller::attach(HWND window, int contentPixels, int rowPixels)
{
    window_ = window;
    contentPixels_ = contentPixels;
    // The step is at least one pixel, so line and wheel scrolling always move.
    rowPixels_ = std::max(1, rowPixels);
    // The offset restarts at the top; nothing is moved here.
    scrolledPixels_ = 0;
    // With range 0 to content - 1 and the page equal to the client height, the thumb stops where
    // scrollTo does: for content 1000 and height 400, 999 - 400 + 1 = 600.
    SCROLLINFO scroll = {sizeof scroll,
                         SIF_RANGE | SIF_PAGE | SIF_POS,
                         0,
                         std::max(0, contentPixels - 1),
                         static_cast<UINT>(visiblePixels()),
                         0,
                         0};
    ::SetScrollInfo(window_, SB_VERT, &scroll, TRUE);
}

int Win32VerticalScroller::visiblePixels() const
{
    RECT client = {};
    ::GetClientRect(window_, &client);
    // The client rectangle's top is 0, so its bottom is the visible height.
    return client.bottom;
}

bool Win32VerticalScroller::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window_ == nullptr) {
        return false;
    }
    if (message == WM_MOUSEWHEEL) {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        // A positive delta scrolls toward the top. Example: 120 gives 3 rows and 240 gives 6; a
        // fine delta such as 30 gives 1 row, and -30 gives -1.
        const int rows = delta / WHEEL_DELTA != 0 ? 3 * (delta / WHEEL_DELTA) : (delta > 0 ? 1 : -1);
        scrollTo(scrolledPixels_ - rows * rowPixels_);
        return true;
    }
    // Scroll bar controls among the children (a number field's arrows) report with their own
    // window; the window's own bar without one.
    if (message != WM_VSCROLL || lParam != 0) {
        return false;
    }
    // nPage and nTrackPos come from the system; during a drag nTrackPos is the thumb's live
    // position.
    SCROLLINFO scroll = {sizeof scroll, SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(window_, SB_VERT, &scroll);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        scrollTo(scrolledPixels_ - rowPixels_);
        break;
    case SB_LINEDOWN:
        scrollTo(scrolledPixels_ + rowPixels_);
        break;
    case SB_PAGEUP:
        scrollTo(scrolledPixels_ - static_cast<int>(scroll.nPage));
        break;
    case SB_PAGEDOWN:
        scrollTo(scrolledPixels_ + static_cast<int>(scroll.nPage));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        scrollTo(scroll.nTrackPos);
        break;
    case SB_TOP:
        scrollTo(0);
        break;
    case SB_BOTTOM:
        // Past the end; scrollTo lowers it to the largest offset.
        scrollTo(contentPixels_);
        break;
    default:
        break;
    }
    // Every code from the window's own bar counts as handled, including ones ignored above.
    return true;
}

void Win32VerticalScroller::bringIntoSight(HWND child)
{
    if (window_ == nullptr || child == nullptr) {
        return;
    }
    RECT place = {};
    ::GetWindowRect(child, &place);
    ::MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&place), 2);
    // For example, a row of 20 pixels leaves a margin of 5 beyond the child's edge.
    const int margin = rowPixels_ / 4;
    // Example: a child whose top is at -30 scrolls the view up by 35 with that margin.
    if (place.top < 0) {
        scrollTo(scrolledPixels_ + place.top - margin);
    } else if (place.bottom > visiblePixels()) {
        scrollTo(scrolledPixels_ + place.bottom - visiblePixels() + margin);
    }
}

void Win32VerticalScroller::scrollTo(int pixels)
{
    // For content 1000 and height 400 the offset stays within 0..600; content shorter than the
    // window always gives 0.
    const int target = std::clamp(pixels, 0, std::max(0, contentPixels_ - visiblePixels()));
    if (target == scrolledPixels_) {
        return;
    }
    ::ScrollWindowEx(window_, 0, scrolledPixels_ - target, nullptr, nullptr, nullptr, nullptr,
                     SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    // ScrollWindowEx moved the children by the old offset minus the new one, so going from 100 to
    // 150 moves them up 50 pixels; the offset and thumb then follow.
    scrolledPixels_ = target;
    ::SetScrollPos(window_, SB_VERT, target, TRUE);
}

}  // namespace quintarn
