#pragma once

#include "capture/PreviewSink.h"

#include <memory>
#include <mutex>

namespace quintarn {

// Hands the live pictures from the capture control's streaming thread to the window's thread.
// Only the newest picture is kept: the streaming thread swaps it in under a short lock and asks
// for one hand-over to the window's thread only when none is pending, so a slow window skips
// pictures instead of queueing them, and the streaming thread never waits for the window. The
// window's thread adopts the newest picture on the hand-over and on any paint, so a paint already
// shows a picture that arrived before the hand-over ran. A picture whose buffer does not hold all
// its rows is never adopted; a null picture (the device is gone) takes the shown one away.
class PreviewMailbox {
public:
    // What adopting changed on the window.
    enum class Change {
        None,
        FirstPicture,  // a picture shows where there was none: the field around it loses its placeholder
        NewPicture,    // another picture replaces the one shown
        Cleared,       // no picture any more: the field's placeholder shows again
    };

    // Streaming thread (or the window's): keeps `image` as the newest. True when the caller must
    // ask the window's thread for a hand-over (handOverArrived); false when one is pending.
    bool put(std::shared_ptr<const PreviewImage> image);

    // Window thread: the asked-for hand-over has arrived; the next put asks for another.
    void handOverArrived();
    // Window thread: makes the newest picture, if any and drawable, the one shown.
    Change adoptNewest();
    // Window thread: the picture on show (null before the first one and after a clear).
    const std::shared_ptr<const PreviewImage>& shown() const { return shown_; }

    // Whether the picture's buffer really holds its rows, so drawing it never reads past the end.
    static bool isDrawable(const PreviewImage& image);

private:
    std::mutex mutex_;
    std::shared_ptr<const PreviewImage> newest_;  // guarded by mutex_
    bool handOverPending_ = false;                // guarded by mutex_
    bool clearRequested_ = false;                 // guarded by mutex_: a null picture was put

    std::shared_ptr<const PreviewImage> shown_;
};

}  // namespace quintarn
