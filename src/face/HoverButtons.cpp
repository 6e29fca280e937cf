#include "face/HoverButtons.h"

#include "face/MainWindowControls.h"

namespace quintarn {

void HoverButtons::pointerMovedTo(float x, float y)
{
    for (const ControlId button : MainWindowControls::kHoverButtons) {
        // Nothing moves or resizes the buttons, so their designed places are their places.
        const PixelRect& place = MainWindowControls::of(button).place;
        const float left = static_cast<float>(place.left);
        const float top = static_cast<float>(place.top);
        const float right = static_cast<float>(place.width) + left;
        const float bottom = static_cast<float>(place.height) + top;
        const bool inside = x > left && x < right && y > top && y < bottom;
        if (view_.isShown(button) != inside) {
            view_.setShown(button, inside);
        }
    }
}

}  // namespace quintarn
