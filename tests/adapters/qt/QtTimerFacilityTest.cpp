#include "adapters/qt/QtTimerFacility.h"

#include "support/TimerContract.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quintarn {
namespace {

// Real Qt timers with short periods, driven by the thread's event loop. The checks rest on the
// order in which Qt delivers timer events (by due time), and every wait ends on the awaited
// event with a generous cap, so a loaded machine cannot flake them.
class QtTimerLoop final : public testing::TimerLoop {
public:
    TimerFacility& facility() override { return facility_; }

    void at(int afterMs, std::function<void()> what) override
    {
        auto probe = std::make_unique<QTimer>();
        probe->setTimerType(Qt::PreciseTimer);
        probe->setSingleShot(true);
        probe->setInterval(afterMs);
        QObject::connect(probe.get(), &QTimer::timeout, probe.get(), std::move(what));
        probe->start();
        probes_.push_back(std::move(probe));
    }

    void runFor(int durationMs) override
    {
        QEventLoop loop;
        at(durationMs, [&loop] { loop.quit(); });
        loop.exec();
    }

    void stall(int durationMs) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
    }

    void runUntil(const std::function<bool()>& done, int capMs) override
    {
        QElapsedTimer elapsed;
        elapsed.start();
        QTimer capTimer;  // wakes the loop at the cap when nothing else does
        capTimer.setSingleShot(true);
        capTimer.start(capMs);
        while (!done() && !elapsed.hasExpired(capMs)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

private:
    QtTimerFacility facility_;
    std::vector<std::unique_ptr<QTimer>> probes_;
};

class QtTimerFacilityTest : public ::testing::Test {
protected:
    int argc = 1;
    char programName[16] = "qt-timer-test";
    char* argv[2] = {programName, nullptr};
    QCoreApplication application{argc, argv};
    QtTimerLoop loop;
};

TEST_F(QtTimerFacilityTest, NewTimerIsDisabledWithAOneMinutePeriod)
{
    auto timer = loop.facility().createTimer([] {});
    EXPECT_FALSE(timer->isEnabled());
    EXPECT_EQ(timer->interval(), 60'000);
}

TEST_F(QtTimerFacilityTest, TicksRepeatUntilDisabled)
{
    int tickCount = 0;
    std::unique_ptr<Timer> timer;
    timer = loop.facility().createTimer([&] {
        if (++tickCount == 3) {
            timer->setEnabled(false);
        }
    });
    timer->setInterval(10);
    timer->setEnabled(true);
    EXPECT_TRUE(timer->isEnabled());
    loop.runUntil([&] { return tickCount >= 3; }, 20'000);
    EXPECT_EQ(tickCount, 3);
    EXPECT_FALSE(timer->isEnabled());
    // A fourth tick would have fallen due long before this.
    loop.runFor(100);
    EXPECT_EQ(tickCount, 3);
}

class QtTimerContract : public ::testing::TestWithParam<testing::TimerContractCase> {
protected:
    int argc = 1;
    char programName[16] = "qt-timer-test";
    char* argv[2] = {programName, nullptr};
    QCoreApplication application{argc, argv};
};

INSTANTIATE_TEST_SUITE_P(TimerRules, QtTimerContract, ::testing::ValuesIn(testing::timerContractCases()),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_P(QtTimerContract, HoldsForQtTimers)
{
    QtTimerLoop loop;
    std::vector<std::string> log;
    GetParam().run(loop, log);
    EXPECT_EQ(log, GetParam().expected);
}

}  // namespace
}  // namespace quintarn
