#include "adapters/win32/Win32TimerSchedule.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace quintarn {

namespace {

constexpr UINT_PTR kWakeTimerId = 1;
constexpr wchar_t kWindowClassName[] = L"QuintarnTimerWake";

ATOM registerWindowClass(WNDPROC procedure)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClassName;
    return ::RegisterClassExW(&windowClass);
}

}  // namespace

Win32TimerSchedule::Win32TimerSchedule() : start_(std::chrono::steady_clock::now())
{
    // Registered once for the process, and kept: every schedule's window is of this class.
    static const ATOM windowClass = registerWindowClass(&Win32TimerSchedule::windowProcedure);
    if (windowClass == 0) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "Cannot register the timers' window class");
    }
    window_.reset(::CreateWindowExW(0, kWindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr));
    if (!window_) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                                "Cannot make the timers' window");
    }
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Before each handler runs: the wake for the ticks due while it runs (in a message box's loop).
    clock_.setTickObserver([this](int, std::int64_t) { scheduleWake(); });
}

std::int64_t Win32TimerSchedule::realNowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
        .count();
}

void Win32TimerSchedule::catchUp()
{
    const std::int64_t behindMs = realNowMs() - clock_.nowMs();
    if (behindMs > 0) {
        clock_.stall(behindMs);
    }
}

void Win32TimerSchedule::scheduleWake()
{
    const auto dueAtMs = clock_.nextDueAtMs();
    if (!dueAtMs) {
        ::KillTimer(window_.get(), kWakeTimerId);
        return;
    }
    // Whole milliseconds from now, rounded up so that the wake never comes before the tick; Win32
    // takes 10 ms (USER_TIMER_MINIMUM) at the least.
    const std::int64_t delayMs =
        std::clamp<std::int64_t>(*dueAtMs - realNowMs() + 1, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    ::SetTimer(window_.get(), kWakeTimerId, static_cast<UINT>(delayMs), nullptr);
}

void Win32TimerSchedule::wake()
{
    catchUp();
    clock_.advance(0);
    scheduleWake();
}

LRESULT CALLBACK Win32TimerSchedule::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kWakeTimerId) {
        if (auto* schedule =
                reinterpret_cast<Win32TimerSchedule*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
            // No exception may cross the window procedure back into the system's frames: a tick
            // handler that lets one escape ends the program, as an uncaught exception does.
            try {
                schedule->wake();
            } catch (...) {
                std::terminate();
            }
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace quintarn
