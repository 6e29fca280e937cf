#pragma once

#include "capture/mf/MfVideoDevice.h"

#include <memory>
#include <vector>

namespace quintarn {

// The video capture devices of the machine as Media Foundation lists them (MFEnumDeviceSources,
// video capture), in its order; two of one name are told apart by a number, as the GStreamer
// build does for devices without a node ("HD Webcam #2"). The built-in test pattern comes last
// when TestPatternSetting says so. Read once: indexes stay valid for the whole session.
class MfDeviceCatalog {
public:
    // Throws CaptureError when Media Foundation cannot list devices.
    static std::vector<std::shared_ptr<MfVideoDevice>> videoDevicesOfThisMachine();
    // The cameras only.
    static std::vector<std::shared_ptr<MfVideoDevice>> cameras();
};

}  // namespace quintarn
