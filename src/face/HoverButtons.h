#pragma once

#include "face/WindowView.h"

namespace quintarn {

// The picture buttons that light up under the pointer (MainWindowControls::kHoverButtons). On each
// pointer move over the window's surface every button is shown when the pointer lies strictly
// inside its rectangle (on the left or top edge line counts as outside) and hidden otherwise; a
// button whose visibility does not change is left alone, so nothing repaints or flickers. Their
// enabled state plays no part.
class HoverButtons {
public:
    explicit HoverButtons(WindowView& view) : view_(view) {}

    // x, y: the pointer in client pixels of the window.
    void pointerMovedTo(float x, float y);

private:
    WindowView& view_;
};

}  // namespace quintarn
