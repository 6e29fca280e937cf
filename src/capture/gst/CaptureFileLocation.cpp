/*
 * Picks the default capture file's path from the environment, with a per-user temporary folder as
 * the last resort.
 */
#include "capture/gst/CaptureFileLocation.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace quintarn {

std::string CaptureFileLocation::defaultPath()
{
    std::filesystem::path folder;
    // Only an absolute XDG_CACHE_HOME counts; an empty or relative one falls through to HOME.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
        folder = cache;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        folder = std::filesystem::path(home) / ".cache";
    } else {
        folder = std::filesystem::temp_directory_path() / ("quintarn-" + std::to_string(getuid()));
    }
    return (folder / "quintarn" / "Capture.avi").string();
}

}  // namespace quintarn
