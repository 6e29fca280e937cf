#include "base/FileLock.h"

#include <windows.h>

namespace quintarn {

void FileLock::attempt()
{
    error_.clear();
    // No sharing at all: while this handle is open, every other open of the file fails with a
    // sharing violation, and Windows closes the handle when the process ends.
    file_.reset(::CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_HIDDEN, nullptr));
    if (file_ && file_.get() != INVALID_HANDLE_VALUE) {
        state_ = State::Taken;
        return;
    }
    const DWORD error = ::GetLastError();
    file_.reset();
    if (error == ERROR_SHARING_VIOLATION) {
        state_ = State::HeldByAnother;
        return;
    }
    error_ = std::error_code(static_cast<int>(error), std::system_category());
    state_ = State::Unavailable;
}

}  // namespace quintarn
