#include "capture/gst/PipelinePlan.h"

#include <algorithm>

namespace quintarn {

RecordingPlan RecordingPlan::from(const CaptureSettings& settings,
                                  const std::vector<std::shared_ptr<AudioDevice>>& audioDevices)
{
    RecordingPlan plan;
    plan.compression = settings.compression;
    if (settings.captureAudio && !audioDevices.empty()) {
        // A source that went from the list since it was chosen falls back to the nearest one.
        const auto chosen = static_cast<std::size_t>(
            std::clamp(settings.audio.sourceIndex, 0, static_cast<int>(audioDevices.size()) - 1));
        plan.audio = audioDevices[chosen];
        plan.audioOptions = settings.audio;
    }
    return plan;
}

}  // namespace quintarn
