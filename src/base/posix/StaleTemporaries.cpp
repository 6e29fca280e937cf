#include "base/StaleTemporaries.h"

#include "base/posix/UniqueFd.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quintarn::detail {

bool removeUnlessHeld(const std::filesystem::path& path)
{
    // Opened without following a link and without waiting on a FIFO put there meanwhile.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!file || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
        return false;
    }
    // A writer that is alive holds its temporary locked; the claim is taken here, not waited for.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    // The name must still be the file checked: not replaced between the open and now.
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino) {
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

}  // namespace quintarn::detail
