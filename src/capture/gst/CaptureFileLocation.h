#pragma once

#include <string>

namespace quintarn {

// Where captures go when the control is not told: Capture.avi in the user's cache folder
// ($XDG_CACHE_HOME/quintarn, else ~/.cache/quintarn, else a folder of this user's in the
// temporary folder).
class CaptureFileLocation {
public:
    static std::string defaultPath();
};

}  // namespace quintarn
