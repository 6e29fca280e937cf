/*
 * Shows each button while the pointer lies strictly inside its geometry and hides it otherwise.
 * setVisible is called only when a button's state has to change.
 */
#include "window/HoverButtons.h"

#include <QWidget>

namespace quintarn {

void HoverButtons::pointerMovedTo(float x, float y) const
{
    for (QWidget* button : buttons_) {
        const QRect place = button->geometry();
        const float left = static_cast<float>(place.x());
        const float top = static_cast<float>(place.y());
        const float right = static_cast<float>(place.width()) + left;
        const float bottom = static_cast<float>(place.height()) + top;
        const bool inside = x > left && x < right && y > top && y < bottom;
        // When isHidden equals inside, the visibility is wrong and must flip. Otherwise the button
        // is left untouched.
        if (button->isHidden() == inside) {
            button->setVisible(inside);
        }
    }
}

}  // namespace quintarn
