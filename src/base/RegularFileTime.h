#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace quintarn {

// When a regular file (or the regular file a link leads to) was last written, in nanoseconds since
// the Unix epoch, at the file system's own resolution (1 ns on Linux, 100 ns on NTFS). None when
// there is no such file, it is something else (a folder, a device), or the system does not say.
// std::filesystem::last_write_time is not used: on Windows it keeps whole seconds only, which
// would put every frame of a 5 s run written in the same second in one undecided heap.
std::optional<std::chrono::nanoseconds> regularFileModificationTime(const std::filesystem::path& path);

// Sets a file's modification time (and its access time, to the same), for programs and tests that
// decide what a file's age says. Returns false when the system refuses.
bool setFileModificationTime(const std::filesystem::path& path, std::chrono::nanoseconds sinceEpoch);

}  // namespace quintarn
