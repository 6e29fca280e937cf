#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quintarn {

// A preview picture: 32-bit B, G, R, X pixels, top row first, rows `strideBytes` apart.
struct PreviewImage {
    int width = 0;
    int height = 0;
    int strideBytes = 0;
    std::vector<std::uint8_t> pixels;
};

// Where the control draws its live preview. The window implements it with a widget; tests
// may count frames.
class PreviewSink {
public:
    virtual ~PreviewSink() = default;
    // Called on a streaming thread, not the window's: the sink must hand the image over safely.
    virtual void presentFrame(std::shared_ptr<const PreviewImage> image) = 0;
    // Called on the window's thread when the control's Width/Height changed by itself
    // (AutoSize after a format change), so the window can move and size the preview area.
    virtual void previewAreaChanged() = 0;
};

}  // namespace quintarn
