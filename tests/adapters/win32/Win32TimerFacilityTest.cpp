#include "adapters/win32/Win32TimerFacility.h"

#include "support/TimerContract.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace quintarn {
namespace {

// Real Win32 timers with short periods, driven by this thread's message loop. Events of the test
// itself come from thread timers of their own (SetTimer without a window), so that both kinds
// meet in one loop as in the program. Every wait ends on the awaited event with a generous cap.
class Win32TimerLoop final : public testing::TimerLoop {
public:
    Win32TimerLoop() { current = this; }
    ~Win32TimerLoop() override
    {
        for (const auto& [id, what] : pending_) {
            ::KillTimer(nullptr, id);
        }
        current = nullptr;
    }

    TimerFacility& facility() override { return facility_; }

    void at(int afterMs, std::function<void()> what) override
    {
        const UINT_PTR id = ::SetTimer(nullptr, 0, static_cast<UINT>(afterMs), &Win32TimerLoop::onTimer);
        ASSERT_NE(id, 0u) << "SetTimer failed";
        pending_[id] = std::move(what);
    }

    void runFor(int durationMs) override
    {
        bool done = false;
        at(durationMs, [&done] { done = true; });
        pumpUntil([&done] { return done; });
    }

    void stall(int durationMs) override { ::Sleep(static_cast<DWORD>(durationMs)); }

    void runUntil(const std::function<bool()>& done, int capMs) override
    {
        bool capReached = false;
        at(capMs, [&capReached] { capReached = true; });
        pumpUntil([&] { return done() || capReached; });
    }

private:
    static VOID CALLBACK onTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        // One shot: the event runs once.
        ::KillTimer(nullptr, id);
        const auto found = current->pending_.find(id);
        if (found == current->pending_.end()) {
            return;
        }
        const std::function<void()> what = std::move(found->second);
        current->pending_.erase(found);
        what();
    }

    static void pumpUntil(const std::function<bool()>& done)
    {
        MSG message;
        while (!done() && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

    static inline Win32TimerLoop* current = nullptr;
    Win32TimerFacility facility_;
    std::map<UINT_PTR, std::function<void()>> pending_;
};

TEST(Win32TimerFacility, NewTimerIsDisabledWithAOneMinutePeriod)
{
    Win32TimerFacility facility;
    auto timer = facility.createTimer([] {});
    EXPECT_FALSE(timer->isEnabled());
    EXPECT_EQ(timer->interval(), 60'000);
}

TEST(Win32TimerFacility, TicksRepeatUntilDisabledAndNotBeforeTheirPeriod)
{
    Win32TimerLoop loop;
    int tickCount = 0;
    std::vector<std::chrono::steady_clock::duration> sinceEnabled;
    const auto enabledAt = std::chrono::steady_clock::now();
    std::unique_ptr<Timer> timer;
    timer = loop.facility().createTimer([&] {
        sinceEnabled.push_back(std::chrono::steady_clock::now() - enabledAt);
        if (++tickCount == 3) {
            timer->setEnabled(false);
        }
    });
    timer->setInterval(40);
    timer->setEnabled(true);
    EXPECT_TRUE(timer->isEnabled());
    loop.runUntil([&] { return tickCount >= 3; }, 20'000);
    EXPECT_EQ(tickCount, 3);
    EXPECT_FALSE(timer->isEnabled());
    // A tick never comes early: the n-th is due n periods after enabling.
    for (std::size_t i = 0; i < sinceEnabled.size(); ++i) {
        EXPECT_GE(sinceEnabled[i], std::chrono::milliseconds(40 * (i + 1))) << "tick " << i + 1;
    }
    // A fourth tick would have fallen due long before this.
    loop.runFor(200);
    EXPECT_EQ(tickCount, 3);
}

TEST(Win32TimerFacility, TimersOutliveTheirFacility)
{
    std::unique_ptr<Timer> timer;
    {
        Win32TimerFacility facility;
        timer = facility.createTimer([] {});
    }
    timer->setInterval(1000);
    timer->setEnabled(true);
    EXPECT_TRUE(timer->isEnabled());
    timer->setEnabled(false);
}

class Win32TimerContract : public ::testing::TestWithParam<testing::TimerContractCase> {};

INSTANTIATE_TEST_SUITE_P(TimerRules, Win32TimerContract, ::testing::ValuesIn(testing::timerContractCases()),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_P(Win32TimerContract, HoldsForWin32Timers)
{
    Win32TimerLoop loop;
    std::vector<std::string> log;
    GetParam().run(loop, log);
    EXPECT_EQ(log, GetParam().expected);
}

}  // namespace
}  // namespace quintarn
