#pragma once

#include <signal.h>

namespace quintarn {

// A write that crosses the process's file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, whose default
// action ends the process. While this guard lives the signal is blocked on the calling thread, so
// such a write fails with EFBIG instead; a signal left pending by it is taken off again before the
// old mask comes back. Only this thread's mask changes, never the process's signal disposition.
class FileSizeSignalBlock {
public:
    FileSizeSignalBlock();
    ~FileSizeSignalBlock();
    FileSizeSignalBlock(const FileSizeSignalBlock&) = delete;
    FileSizeSignalBlock& operator=(const FileSizeSignalBlock&) = delete;

private:
    sigset_t fileSizeSignal_;
    sigset_t previousMask_;
};

}  // namespace quintarn
