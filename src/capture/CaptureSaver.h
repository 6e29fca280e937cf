#pragma once

#include "capture/FrameSaver.h"

#include <string>

namespace quintarn {

// The part of the capture control that the window's save commands use: the newest frame as a
// bitmap file and the capture file under a new name.
class CaptureSaver : public FrameSaver {
public:
    // Copies the capture file to `path`, replacing a file there only once the copy is whole.
    // Throws CaptureError with a description the user can be shown when it cannot.
    virtual void SaveCaptureFileAs(const std::string& path) = 0;
};

}  // namespace quintarn
