/*
 * Turns SIGINT, SIGTERM and SIGHUP into calls of the owner's deliver on a thread of their own. The
 * Watcher blocks these signals on the constructing thread and reads them from a signalfd; its
 * destructor writes to an eventfd, which ends the thread, and then joins it.
 */
#include "base/TerminationSignals.h"
#include "base/posix/UniqueFd.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <system_error>
#include <thread>

namespace quintarn {

namespace {

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

// Reads the blocked signals from a signalfd on a thread of its own; an eventfd wakes it to stop.
class TerminationSignals::Watcher {
public:
    explicit Watcher(TerminationSignals& owner) : owner_(owner)
    {
        const sigset_t set = terminationSignals();
        // Blocking comes before the signalfd, since an unblocked signal is delivered the usual way
        // instead of being read; the watcher thread created below inherits this mask.
        if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
            throw std::system_error(error, std::generic_category(), "cannot block termination signals");
        }
        signals_ = UniqueFd(::signalfd(-1, &set, SFD_CLOEXEC));
        wakeUp_ = UniqueFd(::eventfd(0, EFD_CLOEXEC));
        if (!signals_ || !wakeUp_) {
            throw std::system_error(errno, std::generic_category(), "cannot watch termination signals");
        }
        thread_ = std::thread([this] { watch(); });
    }

    ~Watcher()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeUp_.get(), &one, sizeof one);
        thread_.join();
    }

    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

private:
    void watch()
    {
        for (;;) {
            pollfd waitingFor[2] = {{signals_.get(), POLLIN, 0}, {wakeUp_.get(), POLLIN, 0}};
            // Any poll failure other than EINTR ends the watch thread silently.
            if (::poll(waitingFor, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            // The stop request wins even when a signal is also waiting.
            if ((waitingFor[1].revents & POLLIN) != 0) {
                return;
            }
            signalfd_siginfo info{};
            // A short or failed read is skipped, and the loop polls again.
            if (::read(signals_.get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                owner_.deliver(static_cast<int>(info.ssi_signo));
            }
        }
    }

    TerminationSignals& owner_;
    UniqueFd signals_;
    UniqueFd wakeUp_;
    std::thread thread_;
};

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)), watcher_(std::make_unique<Watcher>(*this))
{
}

TerminationSignals::~TerminationSignals() = default;

}  // namespace quintarn
