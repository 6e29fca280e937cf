#pragma once

#include "capture/gst/GstPointers.h"

#include <memory>
#include <string>

namespace quintarn {

// An audio source a capture can record with the video.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string displayName() const = 0;
    virtual GstElementPtr createSource() = 0;
};

}  // namespace quintarn
