/*
 * Reads and sets a file's modification time as nanoseconds since the epoch.
 */
#include "base/RegularFileTime.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace quintarn {

std::optional<std::chrono::nanoseconds> regularFileModificationTime(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
}

bool setFileModificationTime(const std::filesystem::path& path, std::chrono::nanoseconds sinceEpoch)
{
    // floor keeps the nanosecond part non-negative: -1.5 s becomes -2 s plus 500000000 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const timespec time{seconds.count(), (sinceEpoch - seconds).count()};
    // Access and modification times both get this value, and a link at path is followed.
    const timespec times[2] = {time, time};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace quintarn
