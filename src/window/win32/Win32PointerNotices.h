#pragma once

#include <windows.h>

namespace quintarn {

// How the main window's own child windows (the picture buttons, the live picture) tell it where
// the pointer went, so it can put out a lit face: the pointer's moves over a child go to the child,
// and the window hears nothing of them. wParam: the child's control id; the main window is the
// child's parent.
inline constexpr UINT kPointerCameOntoChild = WM_APP + 20;
inline constexpr UINT kPointerWentOffChild = WM_APP + 21;

// On a child's WM_MOUSEMOVE: asks the system for the child's WM_MOUSELEAVE and tells the parent
// that the pointer is on the child.
inline void notePointerOnChild(HWND child)
{
    TRACKMOUSEEVENT leave = {sizeof leave, TME_LEAVE, child, 0};
    ::TrackMouseEvent(&leave);
    ::SendMessageW(::GetParent(child), kPointerCameOntoChild, static_cast<WPARAM>(::GetDlgCtrlID(child)), 0);
}

// On a child's WM_MOUSELEAVE.
inline void notePointerOffChild(HWND child)
{
    ::SendMessageW(::GetParent(child), kPointerWentOffChild, static_cast<WPARAM>(::GetDlgCtrlID(child)), 0);
}

}  // namespace quintarn
