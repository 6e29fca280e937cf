#pragma once

#include <utility>
#include <vector>

class QWidget;

namespace quintarn {

// The picture buttons that light up under the pointer. On each pointer move over the window's
// surface every button is shown when the pointer lies strictly inside its rectangle (on the left
// or top edge line counts as outside) and hidden otherwise; a button whose visibility does not
// change is left alone, so nothing repaints or flickers.
class HoverButtons {
public:
    // In the order in which they are treated.
    explicit HoverButtons(std::vector<QWidget*> buttons) : buttons_(std::move(buttons)) {}

    // x, y: the pointer in client pixels of the window.
    void pointerMovedTo(float x, float y) const;

private:
    std::vector<QWidget*> buttons_;
};

}  // namespace quintarn
