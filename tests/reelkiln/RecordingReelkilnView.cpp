/*
 * Records the window's close and delivery requests, keeping the delivery flag under a mutex so a
 * test thread can block until one arrives.
 */
#include "RecordingReelkilnView.h"

namespace quintarn::reelkiln::testing {

void RecordingReelkilnView::closeWindow()
{
    ++closeRequests_;
    if (whenClosed_) {
        whenClosed_();
    }
}

void RecordingReelkilnView::requestDelivery()
{
    const std::lock_guard lock(mutex_);
    deliveryRequested_ = true;
    requested_.notify_all();
}

bool RecordingReelkilnView::waitForDeliveryRequest(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex_);
    const bool requested = requested_.wait_for(lock, limit, [this] { return deliveryRequested_; });
    // Clearing the flag even after a timeout means each wait needs a fresh request.
    deliveryRequested_ = false;
    return requested;
}

}  // namespace quintarn::reelkiln::testing
