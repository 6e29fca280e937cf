#pragma once

#include "capture/PreviewSink.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace quintarn::testing {

// Counts preview pictures, as the window's preview widget would receive them.
class CountingPreviewSink : public PreviewSink {
public:
    void presentFrame(std::shared_ptr<const PreviewImage> image) override;
    void previewAreaChanged() override { ++areaChanges; }
    // The control holds the window's thread (a save waiting): counts the call, and a draw when a
    // picture came since the last one, as the window's area would paint it; then runs onDraw.
    void drawNewestNow() override;
    int pictures() const;
    // The newest picture, kept after a "no picture any more".
    std::shared_ptr<const PreviewImage> last() const;
    // What the preview shows now: false before the first picture and after "no picture any more"
    // (presentFrame(nullptr)), until the next picture.
    bool showsPicture() const;
    // Waits (bounded) until at least `count` pictures arrived.
    bool waitForPictures(int count, std::chrono::milliseconds timeout);

    int areaChanges = 0;
    // drawNewestNow calls so far, and those that drew a picture not drawn before.
    int drawCalls = 0;
    int newPicturesDrawn = 0;
    // Run on every drawNewestNow, after counting, with the number of calls so far.
    std::function<void(int drawCalls)> onDraw;

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    int pictures_ = 0;
    bool showsPicture_ = false;
    int picturesAtLastDraw_ = 0;
    std::shared_ptr<const PreviewImage> last_;
};

}  // namespace quintarn::testing
