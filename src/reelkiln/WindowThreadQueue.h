#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace quintarn::reelkiln {

// Calls handed from other threads (the encoding job's, the desktop opener's) to the window's
// thread, in the order they were posted. Posting wakes the window's thread once through `wake`
// (a posted message, a queued call), which then runs what waits with runPending(). Once closed it
// drops what waits and what comes, and wakes no more, so calls never reach a window that is gone.
class WindowThreadQueue {
public:
    // `wake` is called from the posting thread, with the queue's lock held: it must only post.
    explicit WindowThreadQueue(std::function<void()> wake) : wake_(std::move(wake)) {}
    WindowThreadQueue(const WindowThreadQueue&) = delete;
    WindowThreadQueue& operator=(const WindowThreadQueue&) = delete;

    // From any thread.
    void post(std::function<void()> call);
    // On the window's thread: runs the calls waiting now.
    void runPending();
    // On the window's thread; after it returns, `wake` is not called again.
    void close();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> waiting_;
    // One wake is under way: calls posted meanwhile go with it.
    bool woken_ = false;
    bool closed_ = false;
    const std::function<void()> wake_;
};

}  // namespace quintarn::reelkiln
