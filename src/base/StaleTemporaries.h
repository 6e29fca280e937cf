#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quintarn {

// How long a temporary file may go unwritten before a program that finds it at its start takes it
// for the leftover of a killed process: a live save or encode writes to its temporary far more
// often than this.
inline constexpr std::chrono::minutes kStaleTemporaryAge{1};

// Removes from `folder` itself (not the folders in it) the leftovers of saves or encodes that a
// kill, a crash or a power cut cut short: the regular files whose names `isOwnTemporary` accepts,
// last written before `writtenBefore` (nanoseconds since the Unix epoch, as
// regularFileModificationTime gives them), that no live process holds (POSIX: none holds a flock()
// on it; Windows: none has it open without delete sharing). Folders, links, devices and every
// other name stay. A missing or unreadable folder, or a file that cannot be removed, is left as it
// is: a later start tries again. Returns the names it removed.
std::vector<std::string> removeStaleTemporaries(const std::filesystem::path& folder,
                                                const std::function<bool(std::string_view)>& isOwnTemporary,
                                                std::chrono::nanoseconds writtenBefore);

// The time before which a temporary found now is stale.
inline std::chrono::nanoseconds staleTemporaryCutOff(std::chrono::system_clock::time_point now)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        (now - kStaleTemporaryAge).time_since_epoch());
}

namespace detail {
// The system's part: removes the regular file `path` unless a live process holds it. True when
// removed.
bool removeUnlessHeld(const std::filesystem::path& path);
}  // namespace detail

}  // namespace quintarn
