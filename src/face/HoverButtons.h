#pragma once

#include "face/ControlId.h"
#include "face/WindowView.h"

namespace quintarn {

// The picture buttons that light up under the pointer (MainWindowControls::kHoverButtons): a face
// is lit only while the pointer is over its button.
//
// On each pointer move over the window's surface every button is shown when the pointer lies
// strictly inside its rectangle (on the left or top edge line counts as outside) and hidden
// otherwise. Once lit, the button itself takes the pointer's moves over its own area, so it stays
// lit until the pointer is somewhere else: the window's surface (a move), another control that
// takes the pointer (the live picture, the credits hotspot), outside the window, or under a dialog
// that the window opened. A button whose visibility does not change is left alone, so nothing
// repaints or flickers. Their enabled state plays no part.
class HoverButtons {
public:
    explicit HoverButtons(WindowView& view) : view_(view) {}

    // x, y: the pointer in client pixels of the window, over its own surface.
    void pointerMovedTo(float x, float y);
    // The pointer went onto a control that takes its moves itself: every other face goes dark;
    // that control's own face, when it is a lit button, stays lit.
    void pointerOverControl(ControlId control);
    // The pointer left the window, or a dialog of the window's took it: every face goes dark.
    void pointerLeftWindow();

private:
    // Shows each button for which lit(button) holds and hides every other one.
    template <typename Lit> void showOnly(const Lit& lit);

    WindowView& view_;
};

}  // namespace quintarn
