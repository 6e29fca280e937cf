#pragma once

#include "capture/CaptureSettings.h"
#include "capture/DeviceDialogPort.h"
#include "capture/VideoFormat.h"
#include "capture/gst/AudioDevice.h"
#include "capture/gst/CaptureDevice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintarn {

// What a capture records besides the live picture.
struct RecordingPlan {
    std::string filePath;  // where the muxer writes; the file must exist and be writable
    CompressionOptions compression;
    std::shared_ptr<AudioDevice> audio;  // null: no sound
    AudioOptions audioOptions;
    bool startGated = false;  // pictures reach the file only after the gate is opened

    // What the settings ask a capture to record (the file and the gate are the recorder's).
    static RecordingPlan from(const CaptureSettings& settings,
                              const std::vector<std::shared_ptr<AudioDevice>>& audioDevices);
};

// What one pipeline is built for: a device in one format and, for a capture, the recording.
struct PipelinePlan {
    std::shared_ptr<CaptureDevice> device;
    VideoFormat format;
    std::optional<RecordingPlan> recording;
};

struct RecordingStatistics {
    std::uint64_t framesOffered = 0;  // pictures the device delivered while the recording was open
    std::uint64_t framesWritten = 0;  // pictures that reached the muxer
};

}  // namespace quintarn
