#pragma once

namespace quintarn {

// How the live picture is drawn in its area, as the capture control's settings say.
struct PreviewDrawing {
    // Scaled to the area; otherwise drawn pixel for pixel (a picture larger than the area is
    // scaled down, its aspect kept).
    bool stretch = false;
    // In the middle of the area; otherwise at its top-left corner.
    bool centred = true;

    friend constexpr bool operator==(const PreviewDrawing&, const PreviewDrawing&) = default;
};

}  // namespace quintarn
