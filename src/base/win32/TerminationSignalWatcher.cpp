#include "base/TerminationSignals.h"

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <system_error>
#include <windows.h>

namespace quintarn {

namespace {

// The C runtime's number for a console event (what signal() would raise), or 0 for none of ours.
int signalNumberOf(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        return SIGINT;
    case CTRL_BREAK_EVENT:
        return SIGBREAK;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        return SIGTERM;
    default:
        return 0;
    }
}

// Events after which Windows ends the process as soon as the handler returns.
bool endsTheProcess(DWORD event)
{
    return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

}  // namespace

// A console control handler; Windows calls it on a thread of its own for each event. A handler
// takes no context, so the one watcher of the process is reached through a guarded pointer.
class TerminationSignals::Watcher {
public:
    explicit Watcher(TerminationSignals& owner)
    {
        {
            const std::lock_guard lock(mutex());
            current() = &owner;
        }
        if (::SetConsoleCtrlHandler(&handle, TRUE) == 0) {
            const std::lock_guard lock(mutex());
            current() = nullptr;
            throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                    "cannot watch the console's Ctrl+C");
        }
    }

    ~Watcher()
    {
        {
            const std::lock_guard lock(mutex());
            current() = nullptr;
        }
        gone().notify_all();
        ::SetConsoleCtrlHandler(&handle, FALSE);
    }

    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

private:
    static BOOL WINAPI handle(DWORD event)
    {
        const int number = signalNumberOf(event);
        if (number == 0) {
            return FALSE;
        }
        std::unique_lock lock(mutex());
        TerminationSignals* owner = current();
        if (owner == nullptr) {
            return FALSE;  // going away already: Windows' default, the end of the process
        }
        owner->deliver(number);
        if (endsTheProcess(event)) {
            // Returning would end the process now; wait until the program has cleaned up.
            gone().wait(lock, [] { return current() == nullptr; });
        }
        return TRUE;
    }

    static std::mutex& mutex()
    {
        static std::mutex instance;
        return instance;
    }
    static TerminationSignals*& current()
    {
        static TerminationSignals* instance = nullptr;
        return instance;
    }
    static std::condition_variable& gone()
    {
        static std::condition_variable instance;
        return instance;
    }
};

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)), watcher_(std::make_unique<Watcher>(*this))
{
}

TerminationSignals::~TerminationSignals() = default;

}  // namespace quintarn
