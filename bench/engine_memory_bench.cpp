// Peak memory of the time-lapse engine over whole 250-frame runs in virtual time, sampled as the
// run goes. The engine keeps its state in the captions and its sixty timers, so nothing it holds
// should grow with the number of frames: the peak after frame 50 should equal the peak after
// frame 250, and a second and third run should not raise it either.
//
// Prints; asserts nothing. The fake capture control's call log is cleared at every save, so that
// only the engine's own memory is measured.

#include "engine/TimeLapseEngine.h"
#include "platform/TextCell.h"
#include "platform/VirtualClock.h"
#include "support/FakeFolderWriteCheck.h"
#include "support/FakeFrameSaver.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingShellExecutor.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace quintarn;

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 if it cannot be read.
long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

long maxResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
}

struct Interval {
    int index;
    const char* name;
    std::int64_t intervalMs;
};

}  // namespace

int main()
{
    const Interval intervals[] = {{0, "5 Secs", 5'000}, {7, "60 Mins", 3'600'000}};
    const int sampleFrames[] = {1, 50, 100, 150, 200, 250};
    constexpr int kRuns = 3;

    std::printf("Time-lapse engine, 250-frame runs in virtual time: memory in KiB\n");
    std::printf("%-8s %4s %6s %12s %8s %8s %10s\n", "interval", "run", "frame", "virtual s", "VmHWM", "VmRSS",
                "ru_maxrss");
    for (const Interval& interval : intervals) {
        PlainTextCell label1{"1"}, label2{"Timer Stopped"}, label4{"5"}, label5{" Secs"}, label6{"0"},
            label7{"/250"};
        VirtualClock clock;
        testing::FakeFrameSaver camera;
        testing::RecordingMessageBox messages;
        testing::RecordingShellExecutor shell;
        testing::FakeFolderWriteCheck folderCheck;
        TimeLapseEngine engine{{label1, label2, label4, label5, label6, label7},
                               clock,
                               camera,
                               messages,
                               shell,
                               "/opt/quintarn",
                               folderCheck};
        camera.setSaveFrameHook([&camera](const std::string&) { camera.clearSavedFramePaths(); });
        for (int i = 0; i < interval.index; ++i) {
            engine.Command3_Click();
        }

        long peakAtFrame50 = 0;
        long peakAtEnd = 0;
        for (int run = 1; run <= kRuns; ++run) {
            const std::int64_t runStartMs = clock.nowMs();
            engine.Command1_Click();
            for (const int frame : sampleFrames) {
                const std::int64_t frameAtMs = runStartMs + (frame - 1) * interval.intervalMs;
                clock.advance(frameAtMs - clock.nowMs());
                const long peak = statusKiB("VmHWM");
                if (run == 1 && frame == 50) {
                    peakAtFrame50 = peak;
                }
                peakAtEnd = peak;
                std::printf("%-8s %4d %6d %12lld %8ld %8ld %10ld\n", interval.name, run, frame,
                            static_cast<long long>((frameAtMs - runStartMs) / 1000), peak, statusKiB("VmRSS"),
                            maxResidentKiB());
            }
            if (!(label1.text() == "1" && clock.armedTimerCount() == 0)) {
                std::printf("  run %d did not end after frame 250\n", run);
                return 1;
            }
            shell.clear();
        }
        std::printf("%-8s growth of peak memory from frame 50 of run 1 to the end of run %d: %ld KiB\n\n",
                    interval.name, kRuns, peakAtEnd - peakAtFrame50);
    }
    return 0;
}
