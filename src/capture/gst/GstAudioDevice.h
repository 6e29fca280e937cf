#pragma once

#include "capture/gst/AudioDevice.h"

namespace quintarn {

// An audio source found by GStreamer's device monitor (a microphone, a capture card's input).
class GstAudioDevice : public AudioDevice {
public:
    GstAudioDevice(GstDevicePtr device, std::string displayName);
    std::string displayName() const override;
    GstElementPtr createSource() override;

private:
    GstDevicePtr device_;
    std::string displayName_;
};

}  // namespace quintarn
