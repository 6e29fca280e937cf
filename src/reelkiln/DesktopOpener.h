#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quintarn::reelkiln {

// Opens a file or folder with the desktop's default program, as a double click would.
class DesktopOpener {
public:
    // Told, on a thread of the opener's, that the desktop did not open the file after all (no
    // program for its type, or the program failed); `why` is for the log.
    using WhenFailed = std::function<void(const std::string& why)>;

    virtual ~DesktopOpener() = default;
    // Starts the opener without waiting for it. Returns an empty text when it started, else why
    // not; a failure found later goes to `whenFailed`, at most once.
    virtual std::string open(const std::filesystem::path& path, WhenFailed whenFailed) = 0;
};

}  // namespace quintarn::reelkiln
