/*
 * Tests whether a folder takes new files by creating a hidden probe file there and removing it
 * again, returning the system's error text on failure.
 */
#include "adapters/posix/PosixFolderWriteCheck.h"

#include "base/TemporaryNameSuffix.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quintarn {

std::optional<std::string> PosixFolderWriteCheck::whyNotWritable(const std::filesystem::path& folder) const
{
    const std::filesystem::path probe = folder / (".quintarn-write-check" + temporaryNameSuffix());
    // O_EXCL makes open fail rather than open or truncate a file already of that name.
    const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) {
        return std::string(std::strerror(errno));
    }
    ::close(file);
    ::unlink(probe.c_str());
    return std::nullopt;
}

}  // namespace quintarn
