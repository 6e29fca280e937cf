#pragma once

#include "capture/gst/AudioDevice.h"

namespace quintarn {

// A built-in audio source that goes with the test pattern: a quiet live 440 Hz tone, so that
// captures with sound can run on a machine without a microphone.
class TestToneDevice : public AudioDevice {
public:
    std::string displayName() const override;
    GstElementPtr createSource() override;
};

}  // namespace quintarn
