#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quintarn {

// A preview picture: 32-bit B, G, R, X pixels, top row first, rows `strideBytes` apart.
//
// The rows are either `pixels`, owned by the picture, or memory lent by `lender` (the capture
// control lends the mapped GStreamer buffer, so a picture reaches the window without a copy).
// Read them through bytes(), which gives whichever the picture holds.
struct PreviewImage {
    int width = 0;
    int height = 0;
    int strideBytes = 0;
    std::vector<std::uint8_t> pixels;

    // Rows that live elsewhere; they stay valid and unchanged while `lender` lives.
    std::span<const std::uint8_t> lentPixels;
    std::shared_ptr<const void> lender;

    std::span<const std::uint8_t> bytes() const
    {
        return lender ? lentPixels : std::span<const std::uint8_t>(pixels);
    }
};

// Where the control draws its live preview. The window implements it with a widget; tests
// may count frames.
class PreviewSink {
public:
    virtual ~PreviewSink() = default;
    // Called on a streaming thread, and on the window's thread when the sink is attached to a
    // running device (with the newest picture): the sink must hand the image over safely.
    // A null image means there is no picture to show any more (the device is gone).
    virtual void presentFrame(std::shared_ptr<const PreviewImage> image) = 0;
    // Called on the window's thread when the control's Width/Height changed by itself
    // (AutoSize after a format change), so the window can move and size the preview area.
    virtual void previewAreaChanged() = 0;
    // Called on the window's thread, about 40 times a second, while the control holds that thread
    // for a while (a save waiting for a camera's exposure to settle, at most a few seconds): the
    // sink draws the newest picture it was given at once, without the event loop, which runs no
    // event meanwhile. Nothing else of the window may run from here.
    virtual void drawNewestNow() {}
};

}  // namespace quintarn
