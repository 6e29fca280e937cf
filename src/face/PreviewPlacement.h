#pragma once

#include "capture/CaptureControl.h"
#include "face/PixelRect.h"
#include "face/PreviewDrawing.h"
#include "face/WindowView.h"

namespace quintarn {

// Where the live picture shows. The capture control's area never leaves the dark field painted for
// the picture: it takes the control's Width x Height where that fits the field and, where it does
// not, that size scaled down with its aspect kept. With AutoCenter it sits in the middle of the
// field, without at the field's top-left. Inside the area a picture is drawn as the control's
// settings say (PreviewDrawing); where it does not reach, the area is black.
class PreviewPlacement {
public:
    // Where a picture goes inside its area, in pixels of the area.
    struct PictureTarget {
        PixelRect rect;
        // Drawn at another size than its own: worth smooth scaling.
        bool scaled = false;
    };

    PreviewPlacement(CaptureControl& ezVidCap1, WindowView& view) : ezVidCap1_(ezVidCap1), view_(view) {}

    // Reads the control's size and drawing settings again and places the area by them: after
    // the start-up, a setting, a dialog, or the control's own change of size (AutoSize).
    void followControl();

    // Where the area lies in `field` for a control of `controlSize`.
    static PixelRect areaInField(PixelSize controlSize, const PixelRect& field, bool centred);
    // Where a picture of `picture` size is drawn inside an area of `area` size.
    static PictureTarget pictureInArea(PixelSize picture, PixelSize area, const PreviewDrawing& drawing);
    // `size` made as large as fits `bounds` with its aspect kept (whole pixels, rounded down).
    static PixelSize scaledToFit(PixelSize size, PixelSize bounds);

private:
    CaptureControl& ezVidCap1_;
    WindowView& view_;
};

}  // namespace quintarn
