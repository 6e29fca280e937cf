#pragma once

#include "base/win32/UniqueWindow.h"
#include "platform/VirtualClock.h"

#include <chrono>
#include <cstdint>
#include <windows.h>

namespace quintarn {

// The timers of one Win32TimerFacility and how they are woken. Their rules are the virtual
// clock's (Timer.h, as Qt dispatches timers), so the Windows build and the tests share one set of
// rules; the real clock moves that clock on. One Win32 timer (SetTimer on a message-only window
// of the creating thread) wakes the thread's message loop, whichever loop runs (the program's, a
// message box's, a dialog's), when the next tick falls due; each wake moves the clock to the real
// time and delivers what is due. A thread that was busy past several ticks gets one tick per
// overdue timer, as a stalled virtual clock does.
//
// Lives on one thread: its timers are used, and tick, only on the thread that made it.
class Win32TimerSchedule {
public:
    // Throws std::system_error when the wake window cannot be made.
    Win32TimerSchedule();
    Win32TimerSchedule(const Win32TimerSchedule&) = delete;
    Win32TimerSchedule& operator=(const Win32TimerSchedule&) = delete;

    VirtualClock& clock() { return clock_; }

    // Moves the clock to the real time without delivering anything: before a timer is armed, so
    // that its period counts from now.
    void catchUp();
    // Sets the wake for the next tick due (a held-back one included, so that it is dropped on its
    // grid), or none when no timer is armed.
    void scheduleWake();

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void wake();
    std::int64_t realNowMs() const;

    VirtualClock clock_;
    std::chrono::steady_clock::time_point start_;
    UniqueWindow window_;
};

}  // namespace quintarn
