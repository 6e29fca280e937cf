#include "base/FileLock.h"

namespace quintarn {

// What a lock does alike on every system; attempt() is each system's own (posix/, win32/).

FileLock::FileLock(std::filesystem::path lockFile) : path_(std::move(lockFile))
{
    attempt();
}

FileLock::~FileLock() = default;

bool FileLock::tryAgain()
{
    if (state_ != State::Taken) {
        attempt();
    }
    return taken();
}

}  // namespace quintarn
