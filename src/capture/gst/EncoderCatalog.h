#pragma once

#include "capture/DeviceDialogPort.h"

#include <string>
#include <vector>

namespace quintarn {

// The encoders a capture can use on this machine: Motion-JPEG and MPEG-4 where GStreamer has
// them, and uncompressed pictures always.
class EncoderCatalog {
public:
    static std::vector<EncoderChoice> available();
};

}  // namespace quintarn
