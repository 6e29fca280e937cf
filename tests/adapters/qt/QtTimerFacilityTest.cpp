#include "adapters/qt/QtTimerFacility.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quintarn {
namespace {

// Real Qt timers with short periods. The checks rest on the order in which Qt delivers timer
// events (by due time), not on how long anything took, so a loaded machine cannot flake them.
class QtTimerFacilityTest : public ::testing::Test {
protected:
    // Runs `what` after `afterMs` on the event loop, through a precise single-shot timer.
    void at(int afterMs, std::function<void()> what)
    {
        auto probe = std::make_unique<QTimer>();
        probe->setTimerType(Qt::PreciseTimer);
        probe->setSingleShot(true);
        probe->setInterval(afterMs);
        QObject::connect(probe.get(), &QTimer::timeout, probe.get(), std::move(what));
        probe->start();
        probes.push_back(std::move(probe));
    }

    void runFor(int durationMs)
    {
        QEventLoop loop;
        at(durationMs, [&loop] { loop.quit(); });
        loop.exec();
    }

    int argc = 1;
    char programName[16] = "qt-timer-test";
    char* argv[2] = {programName, nullptr};
    QCoreApplication application{argc, argv};
    QtTimerFacility facility;
    std::vector<std::unique_ptr<QTimer>> probes;
    std::vector<std::string> events;
};

TEST_F(QtTimerFacilityTest, NewTimerIsDisabledWithAOneMinutePeriod)
{
    auto timer = facility.createTimer([] {});
    EXPECT_FALSE(timer->isEnabled());
    EXPECT_EQ(timer->interval(), 60'000);
}

TEST_F(QtTimerFacilityTest, TicksRepeatUntilDisabled)
{
    int tickCount = 0;
    std::unique_ptr<Timer> timer;
    timer = facility.createTimer([&] {
        if (++tickCount == 3) {
            timer->setEnabled(false);
        }
    });
    timer->setInterval(10);
    timer->setEnabled(true);
    EXPECT_TRUE(timer->isEnabled());
    runFor(150);
    EXPECT_EQ(tickCount, 3);
    EXPECT_FALSE(timer->isEnabled());
}

TEST_F(QtTimerFacilityTest, EnablingAnEnabledTimerKeepsItsCount)
{
    auto timer = facility.createTimer([&] { events.push_back("tick"); });
    timer->setInterval(200);
    timer->setEnabled(true);
    at(100, [&] { timer->setEnabled(true); });
    // Due at 200 ms if the count went on, at 300 ms if it had restarted.
    at(250, [&] { events.push_back("check"); });
    runFor(260);
    EXPECT_EQ(events, (std::vector<std::string>{"tick", "check"}));
}

TEST_F(QtTimerFacilityTest, NewPeriodOnAnEnabledTimerRestartsItsCount)
{
    auto timer = facility.createTimer([&] { events.push_back("tick"); });
    timer->setInterval(200);
    timer->setEnabled(true);
    at(100, [&] { timer->setInterval(200); });
    // Due at 300 ms after the restart; at 200 ms had it not restarted.
    at(250, [&] { events.push_back("check"); });
    runFor(350);
    EXPECT_EQ(events, (std::vector<std::string>{"check", "tick"}));
    EXPECT_EQ(timer->interval(), 200);
}

}  // namespace
}  // namespace quintarn
