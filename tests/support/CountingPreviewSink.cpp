/*
 * Counts the preview pictures handed to it under a mutex, so that a test can wait for frames from
 * another thread. waitForPictures sleeps on arrived_ until pictures_ reaches the wanted count;
 * presentFrame wakes it.
 */
#include "support/CountingPreviewSink.h"

namespace quintarn::testing {

void CountingPreviewSink::presentFrame(std::shared_ptr<const PreviewImage> image)
{
    {
        std::lock_guard lock(mutex_);
        showsPicture_ = image != nullptr;
        if (!image) {
            return;  // "no picture any more" is not a picture
        }
        ++pictures_;
        last_ = std::move(image);
    }
    // Notified after the lock is released. A null image returns early and wakes nobody, since the
    // count is unchanged.
    arrived_.notify_all();
}

void CountingPreviewSink::drawNewestNow()
{
    ++drawCalls;
    const int arrived = pictures();
    // For example, if 1 picture had arrived at the last draw and 3 have arrived now, this counts
    // one new draw, not two.
    if (arrived > picturesAtLastDraw_) {
        ++newPicturesDrawn;
        picturesAtLastDraw_ = arrived;
    }
    if (onDraw) {
        onDraw(drawCalls);
    }
}

int CountingPreviewSink::pictures() const
{
    std::lock_guard lock(mutex_);
    return pictures_;
}

std::shared_ptr<const PreviewImage> CountingPreviewSink::last() const
{
    std::lock_guard lock(mutex_);
    return last_;
}

bool CountingPreviewSink::showsPicture() const
{
    std::lock_guard lock(mutex_);
    return showsPicture_;
}

bool CountingPreviewSink::waitForPictures(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return pictures_ >= count; });
}

}  // namespace quintarn::testing
