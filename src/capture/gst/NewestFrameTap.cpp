#include "capture/gst/NewestFrameTap.h"

#include "capture/CaptureError.h"
#include "capture/gst/PictureBrightness.h"
#include "capture/gst/PipelineElements.h"
#include "capture/jpeg/JpegIntegrity.h"

#include <algorithm>

namespace quintarn {
namespace {

// Decoded pictures kept for a save that finds the newest damaged: four 1920 x 1080 BGRx pictures
// are 33 MB. Damage comes in bursts of a picture or two.
constexpr std::size_t kRecentPictures = 4;
// Compressed pictures kept: more than the decoded ones, as the decoder's queue holds up to three.
constexpr std::size_t kCompressedPictures = 8;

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

GstSamplePtr NewestFrameTap::newest(const PictureArrivals::SaveWait& wait, Clock::duration staleAfter)
{
    arrivals_.awaitSaveable(wait, staleAfter);
    std::unique_lock lock(mutex_);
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

GstFlowReturn NewestFrameTap::onNewSample(GstAppSink* sink, gpointer selfPointer)
{
    auto* self = static_cast<NewestFrameTap*>(selfPointer);
    GstSamplePtr sample(gst_app_sink_pull_sample(sink));
    if (sample) {
        // Measured without a lock held, and only until settled.
        const auto brightness =
            self->arrivals_.measuringBrightness() ? PictureBrightness::of(sample.get()) : std::nullopt;
        {
            std::lock_guard lock(self->mutex_);
            if (!self->compressed_.empty()) {
                self->recent_.emplace_back(gst_sample_ref(sample.get()));
                while (self->recent_.size() > kRecentPictures) {
                    self->recent_.pop_front();
                }
            }
            self->newest_ = std::move(sample);
        }
        self->arrivals_.arrived(brightness);
    }
    return GST_FLOW_OK;
}

}  // namespace quintarn
