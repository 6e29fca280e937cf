// Lost frames named one stretch at a time, beside the failure box.

#include "EngineRig.h"
#include "base/PathText.h"
#include "engine/LostFrameLog.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace quintarn::testing {
namespace {

// Each add returns the line for the stretch that runs from the first lost frame of the current
// stretch to the frame just added, and it carries the latest reason. A frame that does not follow
// the last one starts a new stretch: frame 9 comes after 5, so its line names frame 9 alone. After
// clear, frame 11 also stands alone, even though it follows 10.
TEST(LostFrameLog, NamesTheStretchOfFollowingFramesWithTheLatestReason)
{
    // One add and the line it must return: the frame handed in, the reason given with it, and the
    // full text expected back.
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
    // A single log is used for all five steps, so each expected line depends on the frames added
    // before it.
    LostFrameLog log;
    for (const Step& step : steps) {
        EXPECT_EQ(log.add(step.frame, step.reason), step.line) << "frame " << step.frame;
    }
    log.clear();
    EXPECT_EQ(log.add(11, "new run"), "Frame 11 was not saved: new run") << "a new run starts a new stretch";
}

// Keeps every line the engine reports, in order, so the test can check how many there were as well
// as what each one said.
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
    // True only for the paths of frames 3 to 6, so the camera fails exactly those four saves and
    // passes every other frame.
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
    // Advances in 5 s steps until the rig holds eight saves; each open box also moves the clock 20
    // s, so later failures fall due while a box is still open.
    while (rig.saves.size() < 8) {
        rig.clock.advance(5'000);
    }

    // With four frames' worth of time passing inside each box, a result of 1 shows that no failure
    // opened a second box over the first.
    EXPECT_EQ(rig.messages.mostOpenAtOnce(), 1);
    ASSERT_FALSE(report.lines.empty());
    // One line per report: an empty line when the run starts, then one for each of frames 3 to 6,
    // each naming a longer stretch.
    ASSERT_EQ(report.lines.size(), 5u) << "the run's start, then each of the four lost frames, none twice";
    EXPECT_EQ(report.lines[0], "") << "a new run starts with nothing lost";
    EXPECT_EQ(report.lines[1], "Frame 3 was not saved: The camera is gone");
    EXPECT_EQ(report.lines.back(), "Frames 3 to 6 were not saved: The camera is gone");
}

// A folder that takes no file fails every frame alike: what is wrong and what to do is said once a
// run, in words, and the lost frames are still named; another failure keeps its own box.
TEST(LostFrames, AFolderThatTakesNoFileIsExplainedOnceARun)
{
    // This program folder is never created; the rig's folder check is made to refuse it with the
    // reason set just below.
    EngineRig rig("/opt/quintarn");
    RecordingLossReport report;
    rig.engine.setFrameLossReport(&report);
    rig.folderCheck.why = "Permission denied";
    rig.camera.failSaveFrameWhen(
        [](const std::string&) { return true; },
        std::string("Cannot write /opt/quintarn/Images/TimeLapse_001.BMP: Permission denied"));
    // The advice is built from the Images folder and the refusal reason, and each run's single box
    // must show exactly this text.
    const std::string advice = TimeLapseEngine::framesCannotBeSavedText(
        utf8FromPath(std::filesystem::path("/opt/quintarn") / "Images"), "Permission denied");
    EXPECT_NE(
        advice.find("cannot write there (Permission denied). Move the Quintarn folder somewhere you can "
                    "write, such as your Documents folder, and start it from there."),
        std::string::npos)
        << advice;

    // rig.saves is never cleared, so run 1 waits for 6 saves and run 2 for 12. Each run must open
    // only the one advice box, not one box per failed frame.
    for (int run = 1; run <= 2; ++run) {
        rig.messages.clear();
        rig.engine.Command1_Click();
        while (rig.saves.size() < static_cast<std::size_t>(6 * run)) {
            rig.clock.advance(5'000);
        }
        ASSERT_EQ(rig.messages.requests().size(), 1u) << "run " << run;
        EXPECT_EQ(rig.messages.requests()[0].text, advice);
        // Frame numbers start again at 1 in each run, so both runs report the same stretch of
        // frames 1 to 6.
        EXPECT_EQ(report.lines.back(), "Frames 1 to 6 were not saved: Cannot write "
                                       "/opt/quintarn/Images/TimeLapse_001.BMP: Permission denied")
            << "run " << run;
        rig.engine.Command2_Click();
    }
    // The first folder the check was asked about is the Images folder under the program folder.
    EXPECT_EQ(rig.folderCheck.asked.front(), std::filesystem::path("/opt/quintarn") / "Images");

    // The folder takes files again, and the camera fails: each such failure has its own box.
    rig.folderCheck.why.reset();
    rig.messages.clear();
    // Once the check passes, the camera failure shows its own text instead. Frame 1 at the start
    // and frame 2 at 5 s fail separately and open two boxes.
    rig.engine.Command1_Click();
    rig.clock.advance(5'000);
    ASSERT_EQ(rig.messages.requests().size(), 2u);
    EXPECT_EQ(rig.messages.requests()[1].text,
              "Cannot write /opt/quintarn/Images/TimeLapse_001.BMP: Permission denied");
}

}  // namespace
}  // namespace quintarn::testing
