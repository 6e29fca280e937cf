#include "capture/NewestFrameTap.h"

#include "capture/CaptureError.h"
#include "capture/PipelineElements.h"

#include <algorithm>

namespace quintarn {

void NewestFrameTap::attach(GstBin* bin, GstElement* tee)
{
    GstElement* sink = PipelineElements::add(bin, "appsink");
    PipelineElements::configureNewestOnlySink(sink, PipelineElements::caps("video/x-raw").get());
    PipelineElements::link(tee, sink);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
}

void NewestFrameTap::awaitFirstPicture(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, timeout, [&] { return failed_ || count_ > 0; });
    if (failed_) {
        throw CaptureError(failureMessage_);
    }
    if (count_ == 0) {
        throw CaptureError("No picture from " + deviceName_ + " within " +
                           std::to_string((timeout.count() + 999) / 1000) + " s");
    }
}

GstSamplePtr NewestFrameTap::newest(int settleFrames, Clock::time_point settleDeadline,
                                    Clock::duration staleAfter)
{
    std::unique_lock lock(mutex_);
    arrived_.wait_until(lock, settleDeadline, [&] {
        return failed_ || count_ >= static_cast<std::uint64_t>(std::max(1, settleFrames));
    });
    if (failed_) {
        throw CaptureError(deviceName_ + " failed: " + failureMessage_);
    }
    if (!newest_) {
        throw CaptureError("No picture from " + deviceName_ + " yet");
    }
    // A picture much older than the device's frame interval means it stopped delivering without
    // saying so; saving that picture again would hide it.
    const auto silent = Clock::now() - newestTime_;
    if (silent > staleAfter) {
        const auto silentSeconds = std::chrono::duration_cast<std::chrono::seconds>(silent).count();
        throw CaptureError("No new picture from " + deviceName_ + " for " + std::to_string(silentSeconds) +
                           " s");
    }
    return GstSamplePtr(gst_sample_ref(newest_.get()));
}

NewestFrameTap::Clock::duration NewestFrameTap::silentFor() const
{
    std::lock_guard lock(mutex_);
    return Clock::now() - newestTime_;
}

void NewestFrameTap::recordFailure(const std::string& message)
{
    {
        std::lock_guard lock(mutex_);
        if (failed_) {
            return;
        }
        failureMessage_ = message;
        failed_ = true;
    }
    arrived_.notify_all();
}

bool NewestFrameTap::failed() const
{
    std::lock_guard lock(mutex_);
    return failed_;
}

std::string NewestFrameTap::failureMessage() const
{
    std::lock_guard lock(mutex_);
    return failureMessage_;
}

GstFlowReturn NewestFrameTap::onNewSample(GstAppSink* sink, gpointer selfPointer)
{
    auto* self = static_cast<NewestFrameTap*>(selfPointer);
    GstSamplePtr sample(gst_app_sink_pull_sample(sink));
    if (sample) {
        std::lock_guard lock(self->mutex_);
        self->newest_ = std::move(sample);
        ++self->count_;
        self->newestTime_ = Clock::now();
    }
    self->arrived_.notify_all();
    return GST_FLOW_OK;
}

}  // namespace quintarn
