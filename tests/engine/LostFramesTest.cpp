// Lost frames named one stretch at a time, beside the failure box.

#include "EngineRig.h"
#include "engine/LostFrameLog.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace quintarn::testing {
namespace {

TEST(LostFrameLog, NamesTheStretchOfFollowingFramesWithTheLatestReason)
{
    struct Step {
        int frame;
        const char* reason;
        const char* line;
    };
    const std::vector<Step> steps = {
        {3, "gone", "Frame 3 was not saved: gone"},
        {4, "gone", "Frames 3 to 4 were not saved: gone"},
        {5, "still gone", "Frames 3 to 5 were not saved: still gone"},
        {9, "stalled", "Frame 9 was not saved: stalled"},  // 6 to 8 were saved
        {10, "stalled", "Frames 9 to 10 were not saved: stalled"},
    };
    LostFrameLog log;
    for (const Step& step : steps) {
        EXPECT_EQ(log.add(step.frame, step.reason), step.line) << "frame " << step.frame;
    }
    log.clear();
    EXPECT_EQ(log.add(11, "new run"), "Frame 11 was not saved: new run") << "a new run starts a new stretch";
}

class RecordingLossReport final : public FrameLossReport {
public:
    void reportLostFrames(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

TEST(LostFrames, EveryLostFrameIsNamedAlsoWhileTheFailureBoxIsOpen)
{
    TemporaryFolder folder;
    EngineRig rig(folder.path());
    RecordingLossReport report;
    rig.engine.setFrameLossReport(&report);
    const auto lost = [&](const std::string& path) {
        for (int frame = 3; frame <= 6; ++frame) {
            if (path == rig.framePath(frame)) {
                return true;
            }
        }
        return false;
    };
    rig.camera.failSaveFrameWhen(lost, std::string("The camera is gone"));
    // The user takes 20 s to close each box; boxes never stack.
    rig.messages.setWhileOpen([&](const MessageBoxRequest&) { rig.clock.advance(20'000); });

    rig.engine.Command1_Click();
    while (rig.saves.size() < 8) {
        rig.clock.advance(5'000);
    }

    EXPECT_EQ(rig.messages.mostOpenAtOnce(), 1);
    ASSERT_FALSE(report.lines.empty());
    ASSERT_EQ(report.lines.size(), 5u) << "the run's start, then each of the four lost frames, none twice";
    EXPECT_EQ(report.lines[0], "") << "a new run starts with nothing lost";
    EXPECT_EQ(report.lines[1], "Frame 3 was not saved: The camera is gone");
    EXPECT_EQ(report.lines.back(), "Frames 3 to 6 were not saved: The camera is gone");
}

}  // namespace
}  // namespace quintarn::testing
