#pragma once

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include "base/win32/UniqueHandle.h"
#else
#include "base/posix/UniqueFd.h"
#endif

namespace quintarn {

// An exclusive claim on a lock file that the system gives up when the process ends, however it
// ends (a crash, a kill, a power cut: nothing is left that says "taken"). The file is made when it
// is not there and stays afterwards; only the claim comes and goes, so no stale file can ever stand
// for a live process.
//
// POSIX: flock() on the open file, which a new open of the same file (in this or another process)
// cannot take too; the descriptor is closed on exec, so programs started meanwhile hold nothing.
// Windows: the file opened with no sharing, which no other open can share until the handle is
// closed; the file is hidden.
//
// The path is followed as given; on POSIX a symbolic link under the lock file's name is refused
// (Unavailable) rather than followed.
class FileLock {
public:
    enum class State {
        Taken,          // this object holds the claim
        HeldByAnother,  // another process (or another FileLock of this one) holds it
        Unavailable,    // the lock file cannot be made or opened: error() says why
    };

    // Tries once, without waiting.
    explicit FileLock(std::filesystem::path lockFile);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }
    bool taken() const { return state_ == State::Taken; }
    // Why the lock file could not be used, when Unavailable.
    const std::error_code& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

    // Tries again when not taken, without waiting; true when the claim is now this object's.
    bool tryAgain();

private:
    void attempt();

    std::filesystem::path path_;
    State state_ = State::Unavailable;
    std::error_code error_;
#ifdef _WIN32
    UniqueHandle file_;
#else
    UniqueFd file_;
#endif
};

}  // namespace quintarn
