#include "capture/NewestFrameTap.h"

#include "capture/CaptureError.h"
#include "capture/JpegIntegrity.h"
#include "capture/PictureBrightness.h"
#include "capture/PipelineElements.h"

#include <algorithm>

namespace quintarn {
namespace {

// Decoded pictures kept for a save that finds the newest damaged: four 1920 x 1080 BGRx pictures
// are 33 MB. Damage comes in bursts of a picture or two.
constexpr std::size_t kRecentPictures = 4;
// Compressed pictures kept: more than the decoded ones, as the decoder's queue holds up to three.
constexpr std::size_t kCompressedPictures = 8;
// How long pictures may stop coming before a save stops waiting for the exposure to settle.
constexpr auto kQuietWhileSettling = std::chrono::milliseconds(500);

GstClockTime timestampOf(GstSample* sample)
{
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    return buffer != nullptr ? GST_BUFFER_PTS(buffer) : GST_CLOCK_TIME_NONE;
}

}  // namespace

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
    const auto least = static_cast<std::uint64_t>(std::max(1, settleFrames));
    while (!failed_ && !(count_ >= least && exposure_.settled())) {
        // Pictures that stop coming while the exposure settles bring no settled one: the newest
        // is taken (or found stale) once they have been quiet a while.
        const auto until =
            count_ >= least ? std::min(settleDeadline, newestTime_ + kQuietWhileSettling) : settleDeadline;
        if (Clock::now() >= until) {
            break;
        }
        arrived_.wait_until(lock, until);
    }
    if (failed_) {
        throw CaptureError(failureMessage_);  // names the device (see CaptureErrorText)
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
    if (compressed_.empty()) {
        return GstSamplePtr(gst_sample_ref(newest_.get()));
    }
    std::vector<GstSamplePtr> recent;
    for (const GstSamplePtr& sample : recent_) {
        recent.emplace_back(gst_sample_ref(sample.get()));
    }
    std::vector<Compressed> compressed(compressed_.begin(), compressed_.end());
    lock.unlock();
    return newestWhole(std::move(recent), std::move(compressed), staleAfter);
}

GstSamplePtr NewestFrameTap::newestWhole(std::vector<GstSamplePtr> recent, std::vector<Compressed> compressed,
                                         Clock::duration staleAfter)
{
    bool damageFound = false;
    for (auto sample = recent.rbegin(); sample != recent.rend(); ++sample) {
        const GstClockTime timestamp = timestampOf(sample->get());
        const auto source = std::find_if(compressed.rbegin(), compressed.rend(),
                                         [&](const Compressed& jpeg) { return jpeg.timestamp == timestamp; });
        if (source == compressed.rend()) {
            continue;  // its JPEG is no longer kept (or was never told apart)
        }
        if (JpegIntegrity::isWhole(source->bytes->data(), source->bytes->size())) {
            std::lock_guard lock(mutex_);
            lastWhole_.reset(gst_sample_ref(sample->get()));
            lastWholeTime_ = Clock::now();
            return std::move(*sample);
        }
        damageFound = true;
    }
    std::lock_guard lock(mutex_);
    if (lastWhole_ && Clock::now() - lastWholeTime_ <= staleAfter) {
        return GstSamplePtr(gst_sample_ref(lastWhole_.get()));
    }
    if (!damageFound && !recent.empty()) {
        return std::move(recent.back());  // nothing to check it by: no damage known
    }
    throw CaptureError("The newest pictures from " + deviceName_ + " arrived damaged");
}

void NewestFrameTap::noteCompressed(GstBuffer* jpeg)
{
    // Paired with its decoded picture by timestamp; a source without them cannot be checked.
    GstMapInfo map;
    if (!GST_BUFFER_PTS_IS_VALID(jpeg) || !gst_buffer_map(jpeg, &map, GST_MAP_READ)) {
        return;
    }
    // A copy: the camera's own buffers go back to it at once, or it runs out of them.
    Compressed entry{GST_BUFFER_PTS(jpeg),
                     std::make_shared<const std::vector<std::uint8_t>>(map.data, map.data + map.size)};
    gst_buffer_unmap(jpeg, &map);
    std::lock_guard lock(mutex_);
    compressed_.push_back(std::move(entry));
    while (compressed_.size() > kCompressedPictures) {
        compressed_.pop_front();
    }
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
        // Read only on this thread; measured without the lock, and only until settled.
        const bool measure = !self->exposure_.settled();
        const auto brightness = measure ? PictureBrightness::of(sample.get()) : std::nullopt;
        std::lock_guard lock(self->mutex_);
        const auto now = Clock::now();
        if (measure) {
            self->exposure_.add(brightness, now);
        }
        if (!self->compressed_.empty()) {
            self->recent_.emplace_back(gst_sample_ref(sample.get()));
            while (self->recent_.size() > kRecentPictures) {
                self->recent_.pop_front();
            }
        }
        self->newest_ = std::move(sample);
        ++self->count_;
        self->newestTime_ = now;
    }
    self->arrived_.notify_all();
    return GST_FLOW_OK;
}

}  // namespace quintarn
