// A run of the engine on real Qt timers, where a failure box's nested event loop lets Timer1 tick
// on (its handler re-arms it before saving), as in the real program, and lets the minute chain
// go on when the box opened inside a stop timer's tick.

#include "adapters/qt/QtTimerFacility.h"
#include "engine/TimeLapseEngine.h"
#include "platform/TextCell.h"
#include "support/FakeFolderWriteCheck.h"
#include "support/FakeFrameSaver.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingShellExecutor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quintarn::testing {
namespace {

class RecordingLossReport final : public FrameLossReport {
public:
    void reportLostFrames(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Runs the thread's event loop for durationMs (real time), as a modal box does.
void runEventLoopFor(int durationMs)
{
    QEventLoop loop;
    QTimer::singleShot(durationMs, Qt::PreciseTimer, &loop, [&loop] { loop.quit(); });
    loop.exec();
}

std::string framePath(int number)
{
    const std::string digits = std::to_string(number);
    return "/opt/quintarn/Images/TimeLapse_" + std::string(3 - digits.size(), '0') + digits + ".BMP";
}

// Real Qt timers whose periods are divided by `scale`, so that a run of minutes passes in a
// moment of real time while Qt's own rules (no tick inside the handler of the same arming, a
// fresh arming after stop and start) decide what ticks inside a nested event loop.
class ScaledTimerFacility final : public TimerFacility {
public:
    explicit ScaledTimerFacility(int scale) : scale_(scale) {}

    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override
    {
        return std::make_unique<ScaledTimer>(inner_.createTimer(std::move(onTick)), scale_);
    }

private:
    class ScaledTimer final : public Timer {
    public:
        ScaledTimer(std::unique_ptr<Timer> inner, int scale) : inner_(std::move(inner)), scale_(scale)
        {
            inner_->setInterval(periodMs_ / scale_);
        }
        void setInterval(int periodMs) override
        {
            periodMs_ = periodMs;
            inner_->setInterval(periodMs / scale_);
        }
        int interval() const override { return periodMs_; }
        void setEnabled(bool enabled) override { inner_->setEnabled(enabled); }
        bool isEnabled() const override { return inner_->isEnabled(); }

    private:
        std::unique_ptr<Timer> inner_;
        int scale_;
        int periodMs_ = 60'000;
    };

    QtTimerFacility inner_;
    int scale_;
};

// An engine on the given timers at one interval (Label5 its unit, Label6 its index), with the fakes
// of the camera, the boxes and the launcher, inside a Qt application of its own.
struct TimedRun {
    TimedRun(TimerFacility& timers, const std::string& unit, const std::string& intervalIndex)
        : Label5{unit}, Label6{intervalIndex},
          engine({Label1, Label2, Label4, Label5, Label6, Label7}, timers, camera, messages, shell,
                 "/opt/quintarn", folderCheck)
    {
        engine.setFrameLossReport(&report);
    }

    // Starts the run, lets Qt's event loop run until `saves` frames were tried (or capMs of real
    // time, which only ends a broken run), then stops it.
    void runUntilTried(int saves, int capMs)
    {
        engine.Command1_Click();
        QElapsedTimer elapsed;
        elapsed.start();
        while (camera.saveFrameCallCount() < saves && !elapsed.hasExpired(capMs)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1000);
        }
        engine.Command2_Click();
    }

    int argc = 1;
    char programName[18] = "qt-timed-run-test";
    char* argv[2] = {programName, nullptr};
    QCoreApplication application{argc, argv};
    PlainTextCell Label1{"1"}, Label2{"Timer Stopped"}, Label4{"5"}, Label5, Label6, Label7{"/250"};
    FakeFrameSaver camera;
    RecordingMessageBox messages;
    RecordingShellExecutor shell;
    RecordingLossReport report;
    FakeFolderWriteCheck folderCheck;
    TimeLapseEngine engine;
};

// The paths of frames 1 to `last`, in order.
std::vector<std::string> framePathsUpTo(int last)
{
    std::vector<std::string> paths;
    for (int frame = 1; frame <= last; ++frame) {
        paths.push_back(framePath(frame));
    }
    return paths;
}

TEST(QtTimedRun, AFailureBoxOpenForThirtySecondsAtFiveSecondsAccountsForEveryFrameLostMeanwhile)
{
    QtTimerFacility timers;
    TimedRun run(timers, " Secs", "0");
    FakeFrameSaver& camera = run.camera;
    RecordingMessageBox& messages = run.messages;

    // Frames 2 to 7 cannot be saved: frame 2's box opens at 5 s and stays open for 30 s, while
    // the saves of frames 3 to 7 (10 s to 30 s) fail too.
    camera.failSaveFrameWhen(
        [](const std::string& path) {
            for (int frame = 2; frame <= 7; ++frame) {
                if (path == framePath(frame)) {
                    return true;
                }
            }
            return false;
        },
        std::string("The camera is gone"));
    std::vector<std::string> countersWhenTheBoxCloses;
    messages.setWhileOpen([&](const MessageBoxRequest&) {
        runEventLoopFor(30'000);
        countersWhenTheBoxCloses.push_back(run.Label1.text());
    });

    run.runUntilTried(9, 90'000);  // frame 9 is due at 40 s

    EXPECT_EQ(messages.mostOpenAtOnce(), 1);
    ASSERT_EQ(messages.requests().size(), 1u) << "only frame 2 opens a box; 3 to 7 fail while it is open";
    EXPECT_EQ(messages.requests().front().text, "The camera is gone");
    // Timer1 went on ticking inside the box: frames 3 to 7 were tried while it was open.
    ASSERT_EQ(countersWhenTheBoxCloses.size(), 1u);
    EXPECT_GE(std::stoi(countersWhenTheBoxCloses.front()), 8);
    EXPECT_EQ(camera.savedFramePaths(), framePathsUpTo(9)) << "each frame once, in order";
    const std::vector<std::string> expectedLines = {
        "",  // the run starts with nothing lost
        "Frame 2 was not saved: The camera is gone",
        "Frames 2 to 3 were not saved: The camera is gone",
        "Frames 2 to 4 were not saved: The camera is gone",
        "Frames 2 to 5 were not saved: The camera is gone",
        "Frames 2 to 6 were not saved: The camera is gone",
        "Frames 2 to 7 were not saved: The camera is gone",
    };
    EXPECT_EQ(run.report.lines, expectedLines) << "every lost frame named once";
    EXPECT_EQ(run.Label1.text(), "1");
    EXPECT_EQ(run.shell.requests().size(), 1u);
}

// At 5 Mins frame 2's box opens inside Timer5's tick. With one virtual minute lasting 60 ms, the
// box stays open for 2.4 s of real time (40 virtual minutes): the chain is handed back to Timer1
// before the box, so frames 3 to 9 fall due and are tried inside it, frame 5 failing without a
// second box.
TEST(QtTimedRun, AFailureBoxOpenAcrossSeveralStopTimersAtFiveMinutesLetsTheChainGoOn)
{
    constexpr int kScale = 1000;  // 60,000 ms periods become 60 ms
    ScaledTimerFacility timers(kScale);
    TimedRun run(timers, " Mins", "4");
    FakeFrameSaver& camera = run.camera;
    RecordingMessageBox& messages = run.messages;
    camera.failSaveFrameWhen(
        [](const std::string& path) { return path == framePath(2) || path == framePath(5); },
        std::string("The disk is full"));
    std::string counterWhenTheBoxCloses;
    messages.setWhileOpen([&](const MessageBoxRequest&) {
        runEventLoopFor(40 * 60'000 / kScale);
        counterWhenTheBoxCloses = run.Label1.text();
    });

    run.runUntilTried(11, 60'000);  // frame 11 is due at 50 virtual minutes, 3 s of real time

    EXPECT_EQ(messages.mostOpenAtOnce(), 1);
    ASSERT_EQ(messages.requests().size(), 1u) << "frame 5 failed while frame 2's box was open";
    // Frame 2's box opened at 5 virtual minutes and closed at 45: frames 3 to 9 were due inside
    // it. Real timers may run a little late, so at least the first few of them were tried.
    EXPECT_GE(std::stoi(counterWhenTheBoxCloses), 7) << "the chain went on while the box was open";
    EXPECT_EQ(camera.savedFramePaths(), framePathsUpTo(11)) << "each frame once, in order";
    EXPECT_EQ(run.report.lines, (std::vector<std::string>{"", "Frame 2 was not saved: The disk is full",
                                                          "Frame 5 was not saved: The disk is full"}));
}

}  // namespace
}  // namespace quintarn::testing
