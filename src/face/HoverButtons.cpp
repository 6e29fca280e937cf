#include "face/HoverButtons.h"

#include "face/MainWindowControls.h"

namespace quintarn {

template <typename Lit> void HoverButtons::showOnly(const Lit& lit)
{
    // In the buttons' order: the one going out is hidden before the next one lights.
    for (const ControlId button : MainWindowControls::kHoverButtons) {
        const bool shown = lit(button);
        if (view_.isShown(button) != shown) {
            view_.setShown(button, shown);
        }
    }
}

void HoverButtons::pointerMovedTo(float x, float y)
{
    showOnly([x, y](ControlId button) {
        // Nothing moves or resizes the buttons, so their designed places are their places.
        const PixelRect& place = MainWindowControls::of(button).place;
        const float left = static_cast<float>(place.left);
        const float top = static_cast<float>(place.top);
        const float right = static_cast<float>(place.width) + left;
        const float bottom = static_cast<float>(place.height) + top;
        return x > left && x < right && y > top && y < bottom;
    });
}

void HoverButtons::pointerOverControl(ControlId control)
{
    // A lit face under the pointer is the button itself, so it stays; nothing else lights.
    showOnly([this, control](ControlId button) { return button == control && view_.isShown(button); });
}

void HoverButtons::pointerLeftWindow()
{
    showOnly([](ControlId) { return false; });
}

}  // namespace quintarn
