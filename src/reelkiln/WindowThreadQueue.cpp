/*
 * Posters append under the mutex; only the first post since the last runPending() calls wake_.
 */
#include "reelkiln/WindowThreadQueue.h"

namespace quintarn::reelkiln {

void WindowThreadQueue::post(std::function<void()> call)
{
    const std::lock_guard lock(mutex_);
    if (closed_) {
        return;
    }
    waiting_.push_back(std::move(call));
    if (!woken_) {
        woken_ = true;
        wake_();
    }
}

void WindowThreadQueue::runPending()
{
    std::vector<std::function<void()>> calls;
    {
        const std::lock_guard lock(mutex_);
        calls.swap(waiting_);
        // Reset together with the swap, so a call posted while these run wakes again. The calls
        // run outside the lock, so they can post.
        woken_ = false;
    }
    for (const std::function<void()>& call : calls) {
        call();
    }
}

void WindowThreadQueue::close()
{
    const std::lock_guard lock(mutex_);
    closed_ = true;
    waiting_.clear();
}

}  // namespace quintarn::reelkiln
