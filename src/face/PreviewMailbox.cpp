/*
 * Gives the mailbox its locked swap of the newest picture, its hand-over flag, and the check that
 * a buffer holds all its rows. Only adoptNewest touches shown_, and it does so outside the lock.
 */
#include "face/PreviewMailbox.h"

#include <cstddef>
#include <utility>

namespace quintarn {

bool PreviewMailbox::put(std::shared_ptr<const PreviewImage> image)
{
    std::lock_guard lock(mutex_);
    // A null put followed by a non-null put before adoption resets the flag, so the new picture
    // replaces the shown one instead of clearing it.
    clearRequested_ = !image;
    newest_ = std::move(image);
    // True only for the put that turns the flag on: three puts before handOverArrived return true,
    // false, false.
    return !std::exchange(handOverPending_, true);
}

void PreviewMailbox::handOverArrived()
{
    std::lock_guard lock(mutex_);
    handOverPending_ = false;
}

PreviewMailbox::Change PreviewMailbox::adoptNewest()
{
    std::shared_ptr<const PreviewImage> newest;
    bool clear = false;
    {
        std::lock_guard lock(mutex_);
        // Moving leaves newest_ empty, so a picture is adopted at most once.
        newest = std::move(newest_);
        clear = std::exchange(clearRequested_, false);
    }
    if (clear && shown_) {
        shown_.reset();
        return Change::Cleared;
    }
    // An undrawable picture is dropped, and the shown one stays.
    if (newest && isDrawable(*newest)) {
        const bool first = !shown_;
        shown_ = std::move(newest);
        return first ? Change::FirstPicture : Change::NewPicture;
    }
    return Change::None;
}

bool PreviewMailbox::isDrawable(const PreviewImage& image)
{
    // Four bytes a pixel.
    if (image.width <= 0 || image.height <= 0 || image.strideBytes < image.width * 4) {
        return false;
    }
    // The last row needs only its pixels, not the whole stride: width 2, height 3, stride 8 needs
    // 8*2 + 2*4 = 24 bytes.
    const auto needed =
        static_cast<std::size_t>(image.strideBytes) * static_cast<std::size_t>(image.height - 1) +
        static_cast<std::size_t>(image.width) * 4;
    return image.bytes().size() >= needed;
}

}  // namespace quintarn
