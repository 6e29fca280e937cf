#pragma once

#include <filesystem>
#include <string>

namespace quintarn::reelkiln {

// Opens a file or folder with the desktop's default program, as a double click would.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // Starts the opener without waiting for it. Returns an empty text when it started, else why not.
    virtual std::string open(const std::filesystem::path& path) = 0;
};

}  // namespace quintarn::reelkiln
