#include "face/PreviewPlacement.h"

#include "face/MainWindowControls.h"

#include <algorithm>
#include <cstdint>

namespace quintarn {

void PreviewPlacement::followControl()
{
    PreviewDrawing drawing;
    drawing.stretch = ezVidCap1_.StretchPreview();
    drawing.centred = ezVidCap1_.AutoCenter();
    const PixelSize controlSize{ezVidCap1_.Width(), ezVidCap1_.Height()};
    view_.placePreview(areaInField(controlSize, MainWindowControls::kPictureField, drawing.centred), drawing);
}

PixelSize PreviewPlacement::scaledToFit(PixelSize size, PixelSize bounds)
{
    if (size.width == 0 || size.height == 0) {
        return bounds;
    }
    // The width that the bounds' full height gives; 64 bits, so no product overflows.
    const std::int64_t widthAtFullHeight =
        std::int64_t{bounds.height} * std::int64_t{size.width} / std::int64_t{size.height};
    if (widthAtFullHeight <= bounds.width) {
        return {static_cast<int>(widthAtFullHeight), bounds.height};
    }
    return {bounds.width, static_cast<int>(std::int64_t{bounds.width} * std::int64_t{size.height} /
                                           std::int64_t{size.width})};
}

PixelRect PreviewPlacement::areaInField(PixelSize controlSize, const PixelRect& field, bool centred)
{
    PixelSize size{std::max(0, controlSize.width), std::max(0, controlSize.height)};
    if (size.width > field.width || size.height > field.height) {
        size = scaledToFit(size, field.size());
        // Never smaller than one pixel on a side: a very flat picture still has its area.
        size = {std::max(size.width, 1), std::max(size.height, 1)};
    }
    if (!centred) {
        return {field.left, field.top, size.width, size.height};
    }
    return {field.left + (field.width - size.width) / 2, field.top + (field.height - size.height) / 2,
            size.width, size.height};
}

PreviewPlacement::PictureTarget PreviewPlacement::pictureInArea(PixelSize picture, PixelSize area,
                                                                const PreviewDrawing& drawing)
{
    if (drawing.stretch) {
        // A picture of the area's own size is copied pixel for pixel.
        return {{0, 0, area.width, area.height}, picture != area};
    }
    PixelSize shown = picture;
    bool scaled = false;
    if (shown.width > area.width || shown.height > area.height) {
        // Shown whole, never cut: scaled down to fit, its aspect kept.
        shown = scaledToFit(shown, area);
        scaled = true;
    }
    if (!drawing.centred) {
        return {{0, 0, shown.width, shown.height}, scaled};
    }
    // The picture's middle pixel on the area's middle pixel (of an even count, the first of the two).
    const int middleX = (area.width - 1) / 2;
    const int middleY = (area.height - 1) / 2;
    return {{middleX - (shown.width - 1) / 2, middleY - (shown.height - 1) / 2, shown.width, shown.height},
            scaled};
}

}  // namespace quintarn
