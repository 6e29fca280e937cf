#pragma once

#include "capture/PreviewSink.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace quintarn {

// Hands the live preview's pictures to the window's PreviewSink: on the device's streaming thread
// as they come, while the preview is enabled. The newest picture is kept for a sink still to come,
// which is given it at once.
class PreviewDelivery {
public:
    explicit PreviewDelivery(bool enabled) : enabled_(enabled) {}
    PreviewDelivery(const PreviewDelivery&) = delete;
    PreviewDelivery& operator=(const PreviewDelivery&) = delete;

    // Safe at any time on the window's thread. Once this returns, the old sink is never called
    // again.
    void setSink(PreviewSink* sink);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    // Whether a sink is set, so that pictures nobody shows need not be made.
    bool watched() const { return watched_; }

    // On the streaming thread.
    void deliver(std::shared_ptr<const PreviewImage> image);

private:
    std::mutex mutex_;  // guards sink_ and latest_ while a picture is handed over
    PreviewSink* sink_ = nullptr;
    std::shared_ptr<const PreviewImage> latest_;
    std::atomic<bool> watched_{false};
    std::atomic<bool> enabled_;
};

}  // namespace quintarn
