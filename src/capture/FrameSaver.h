#pragma once

#include <string>

namespace quintarn {

// The part of the capture control that the time-lapse engine uses: saving the newest frame.
class FrameSaver {
public:
    virtual ~FrameSaver() = default;

    // Writes the newest frame to `path` as a 24-bit BMP file. Never raises OnYield. Throws
    // CaptureError with a description the user can be shown when it cannot.
    virtual void SaveFrameDIB(const std::string& path) = 0;
};

}  // namespace quintarn
