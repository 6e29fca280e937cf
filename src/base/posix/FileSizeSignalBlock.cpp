/*
 * Blocks SIGXFSZ on this thread while the guard lives and puts the earlier mask back when it ends.
 */
#include "base/posix/FileSizeSignalBlock.h"

#include <ctime>
#include <pthread.h>

namespace quintarn {

FileSizeSignalBlock::FileSizeSignalBlock()
{
    sigemptyset(&fileSizeSignal_);
    sigaddset(&fileSizeSignal_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &fileSizeSignal_, &previousMask_);
}

FileSizeSignalBlock::~FileSizeSignalBlock()
{
    // Only when SIGXFSZ was unblocked before: a pending one would be delivered on unblocking, so a
    // zero-timeout wait consumes it first.
    if (sigismember(&previousMask_, SIGXFSZ) == 0) {
        sigset_t pending;
        sigemptyset(&pending);
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1) {
            const timespec noWait{};
            sigtimedwait(&fileSizeSignal_, nullptr, &noWait);
        }
    }
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

}  // namespace quintarn
