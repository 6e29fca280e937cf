#include "capture/PreviewDelivery.h"

namespace quintarn {

void PreviewDelivery::setSink(PreviewSink* sink)
{
    // Waits for a picture being handed over, so the old sink is never called afterwards.
    std::lock_guard lock(mutex_);
    sink_ = sink;
    watched_ = sink != nullptr;
    if (sink != nullptr && latest_ && enabled_) {
        sink->presentFrame(latest_);
    }
}

void PreviewDelivery::deliver(std::shared_ptr<const PreviewImage> image)
{
    std::lock_guard lock(mutex_);
    latest_ = image;
    if (sink_ != nullptr && enabled_) {
        sink_->presentFrame(std::move(image));
    }
}

}  // namespace quintarn
