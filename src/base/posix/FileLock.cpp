/*
 * Tries, without waiting, to take an exclusive flock on the file at path_, creating it when
 * absent, and records the outcome in state_ and error_.
 */
#include "base/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace quintarn {

void FileLock::attempt()
{
    error_.clear();
    if (!file_) {
        file_ = UniqueFd(::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (!file_) {
            error_ = std::error_code(errno, std::generic_category());
            state_ = State::Unavailable;
            return;
        }
    }
    for (;;) {
        if (::flock(file_.get(), LOCK_EX | LOCK_NB) == 0) {
            state_ = State::Taken;
            return;
        }
        if (errno != EINTR) {
            break;
        }
    }
    // A lock held by someone else shows as EWOULDBLOCK; the descriptor stays open so the next
    // attempt reuses it.
    if (errno == EWOULDBLOCK) {
        state_ = State::HeldByAnother;
        return;
    }
    error_ = std::error_code(errno, std::generic_category());
    state_ = State::Unavailable;
    file_.reset();
}

}  // namespace quintarn
