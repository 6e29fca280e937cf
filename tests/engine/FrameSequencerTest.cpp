#include "EngineRig.h"
#include "base/PathText.h"
#include "support/TemporaryFolder.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace quintarn::testing {
namespace {

// --- A save that fails ----------------------------------------------------------------------

struct FailedSaveCase {
    int frame;
    std::string counterWhileTheBoxIsOpen;
};

std::ostream& operator<<(std::ostream& out, const FailedSaveCase& c)
{
    return out << "frame " << c.frame;
}

class OneFailedSave : public ::testing::TestWithParam<FailedSaveCase> {};

INSTANTIATE_TEST_SUITE_P(FirstMiddleAndLastFrame, OneFailedSave,
                         ::testing::Values(FailedSaveCase{1, "2"}, FailedSaveCase{17, "18"},
                                           FailedSaveCase{250, "1"}),
                         [](const auto& testInfo) { return "Frame" + std::to_string(testInfo.param.frame); });

TEST_P(OneFailedSave, IsReportedOnceAndTheRunGoesOnWithTheNextFrame)
{
    const FailedSaveCase& failed = GetParam();
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "Images");
    EngineRig rig(folder.path());
    rig.camera.setWriteFiles(true);
    const std::string description =
        "Cannot write " + rig.framePath(failed.frame) + ": Device or resource busy";
    rig.camera.failSaveFrameCall(failed.frame, description);
    std::vector<int> enabledWhileOpen;
    std::string counterWhileOpen;
    rig.messages.setWhileOpen([&](const MessageBoxRequest&) {
        counterWhileOpen = rig.Label1.text();
        enabledWhileOpen = rig.enabledTimers();
    });

    rig.engine.Command1_Click();
    rig.clock.advance(249 * 5'000);

    ASSERT_EQ(rig.messages.requests().size(), 1u);
    const MessageBoxRequest& box = rig.messages.requests().front();
    EXPECT_EQ(box.text, description);
    EXPECT_EQ(box.title, "Quintarn (250 Edition)");
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    // The box comes after every step of the save's case: the counter has moved on, and the run
    // is armed (or, after frame 250, fully ended).
    EXPECT_EQ(counterWhileOpen, failed.counterWhileTheBoxIsOpen);
    EXPECT_EQ(enabledWhileOpen, failed.frame == 250 ? std::vector<int>{} : std::vector<int>{1});

    // Every number was tried once, in order, at its time; only the failed one is missing.
    ASSERT_EQ(rig.saves.size(), 250u);
    for (int frame = 1; frame <= 250; ++frame) {
        EXPECT_EQ(rig.saves[static_cast<std::size_t>(frame - 1)],
                  (TimedSave{(frame - 1) * 5'000, rig.framePath(frame)}));
        EXPECT_EQ(std::filesystem::exists(pathFromUtf8(rig.framePath(frame))), frame != failed.frame)
            << frame;
    }
    EXPECT_TRUE(rig.idle());
    EXPECT_EQ(rig.shell.requests().size(), 1u);
}

TEST(MissingImagesFolder, EverySaveFailsAndBoxesNeverStack)
{
    TemporaryFolder folder;  // no Images folder in it
    EngineRig rig(folder.path());
    rig.camera.setWriteFiles(true);
    // The user takes 20 s to close each box; the base timer ticks at 5 s meanwhile.
    rig.messages.setWhileOpen([&](const MessageBoxRequest&) { rig.clock.advance(20'000); });

    rig.engine.Command1_Click();
    for (int guard = 0; guard < 1000 && !rig.idle(); ++guard) {
        rig.clock.advance(5'000);
    }

    EXPECT_TRUE(rig.idle());
    EXPECT_EQ(rig.messages.mostOpenAtOnce(), 1);
    // Each number was tried once, in order; lost frames move the counter on like saved ones.
    ASSERT_EQ(rig.saves.size(), 250u);
    for (int frame = 1; frame <= 250; ++frame) {
        EXPECT_EQ(rig.saves[static_cast<std::size_t>(frame - 1)].path, rig.framePath(frame));
    }
    const auto& boxes = rig.messages.requests();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, "Cannot write " + rig.framePath(1) + ": No such file or directory");
    // The saves that failed while a box was open were counted without a box of their own. Timer1
    // goes on ticking inside each box (its handler re-arms it first, as Qt restarts it), so the
    // four frames due during a 20 s box pass without one: boxes for frames 1, 6, 11, ..., 246.
    ASSERT_EQ(boxes.size(), 50u);
    for (std::size_t box = 0; box < boxes.size(); ++box) {
        const std::string frame = rig.framePath(static_cast<int>(box * 5 + 1));
        EXPECT_EQ(boxes[box].text, "Cannot write " + frame + ": No such file or directory");
    }
    EXPECT_EQ(rig.shell.requests().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(FailureBoxOfStart, TicksThatFailWhileItIsOpenOpenNoSecondBox)
{
    EngineRig rig;
    rig.camera.failSaveFrameWhen([](const std::string&) { return true; });
    std::vector<std::string> countersSeenInBoxes;
    rig.messages.setWhileOpen([&](const MessageBoxRequest&) {
        rig.clock.advance(12'000);  // two ticks of the base timer fall while frame 1's box is open
        countersSeenInBoxes.push_back(rig.Label1.text());
    });

    rig.engine.Command1_Click();

    EXPECT_EQ(rig.messages.requests().size(), 1u);
    EXPECT_EQ(rig.messages.mostOpenAtOnce(), 1);
    EXPECT_EQ(countersSeenInBoxes, std::vector<std::string>{"4"});
    EXPECT_EQ(rig.camera.saveFrameCallCount(), 3);
    EXPECT_EQ(rig.Label2.text(), "Working...");
}

// --- A failure box at a minute interval ----------------------------------------------------

class RecordingLossLines final : public FrameLossReport {
public:
    void reportLostFrames(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

struct MinuteIntervalCase {
    int index;
    std::int64_t intervalMs;
};

std::ostream& operator<<(std::ostream& out, const MinuteIntervalCase& c)
{
    return out << "index " << c.index;
}

class FailureBoxAtAMinuteInterval : public ::testing::TestWithParam<MinuteIntervalCase> {};

INSTANTIATE_TEST_SUITE_P(EveryMinuteInterval, FailureBoxAtAMinuteInterval,
                         ::testing::Values(MinuteIntervalCase{4, 5 * 60'000},
                                           MinuteIntervalCase{5, 10 * 60'000},
                                           MinuteIntervalCase{6, 30 * 60'000},
                                           MinuteIntervalCase{7, 60 * 60'000}),
                         [](const auto& testInfo) { return "Index" + std::to_string(testInfo.param.index); });

// The box of a frame saved by a stop timer (Timer5, Timer10, Timer30, Timer60) opens inside that
// timer's tick. Left open across several intervals, the run goes on inside it: each frame due
// meanwhile is saved at its time, or named lost without a second box.
TEST_P(FailureBoxAtAMinuteInterval, StaysOpenForSeveralIntervalsAndTheRunGoesOnInsideIt)
{
    const MinuteIntervalCase& interval = GetParam();
    EngineRig rig;
    RecordingLossLines report;
    rig.engine.setFrameLossReport(&report);
    rig.selectInterval(interval.index);
    rig.camera.failSaveFrameWhen([&](const std::string& path) { return path == rig.framePath(2); },
                                 std::string("Cannot write frame 2"));
    rig.camera.failSaveFrameWhen([&](const std::string& path) { return path == rig.framePath(4); },
                                 std::string("Cannot write frame 4"));
    std::vector<int> enabledWhenTheBoxOpens;
    std::string counterWhenTheBoxCloses;
    // Frame 2's box opens one interval in and is closed three and a half intervals later.
    rig.messages.setWhileOpen([&](const MessageBoxRequest&) {
        enabledWhenTheBoxOpens = rig.enabledTimers();
        rig.clock.advance(interval.intervalMs * 7 / 2);
        counterWhenTheBoxCloses = rig.Label1.text();
    });

    rig.engine.Command1_Click();
    rig.clock.advance(6 * interval.intervalMs);

    EXPECT_EQ(enabledWhenTheBoxOpens, std::vector<int>{1}) << "the chain is handed back before the box";
    EXPECT_EQ(counterWhenTheBoxCloses, "6") << "frames 3, 4 and 5 fell due while the box was open";
    std::vector<TimedSave> expected;
    for (int frame = 1; frame <= 7; ++frame) {
        expected.push_back({(frame - 1) * interval.intervalMs, rig.framePath(frame)});
    }
    EXPECT_EQ(rig.saves, expected) << "every frame tried once, at its time";
    ASSERT_EQ(rig.messages.requests().size(), 1u) << "frame 4 failed while frame 2's box was open";
    EXPECT_EQ(rig.messages.requests().front().text, "Cannot write frame 2");
    EXPECT_EQ(rig.messages.mostOpenAtOnce(), 1);
    EXPECT_EQ(report.lines, (std::vector<std::string>{"", "Frame 2 was not saved: Cannot write frame 2",
                                                      "Frame 4 was not saved: Cannot write frame 4"}));
    EXPECT_EQ(rig.Label1.text(), "8");
    EXPECT_EQ(rig.Label2.text(), "Working...");
}

// --- What the counter says ------------------------------------------------------------------

class CounterText : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_TEST_SUITE_P(ThatNameNoFrame, CounterText,
                         ::testing::Values("1", "02", " 2", "2 ", "+2", "2.0", "0", "251", "1000", "", "two",
                                           "-2"),
                         [](const auto& testInfo) {
                             std::string name;
                             for (const char c : testInfo.param) {
                                 name += std::isalnum(static_cast<unsigned char>(c))
                                             ? std::string(1, c)
                                             : "_" + std::to_string(int(c));
                             }
                             return "Text" + name;
                         });

TEST_P(CounterText, SavesNothingAndChangesNothing)
{
    EngineRig rig;
    rig.Label1.setText(GetParam());
    rig.Label2.setText("Working...");
    rig.engine.TakeNextFrame();
    EXPECT_EQ(rig.Label1.text(), GetParam());
    EXPECT_EQ(rig.Label2.text(), "Working...");
    EXPECT_TRUE(rig.camera.savedFramePaths().empty());
    EXPECT_TRUE(rig.messages.requests().empty());
    EXPECT_TRUE(rig.shell.requests().empty());
}

// The paths the program promises on each system, UTF-8 whatever the folder is called.
TEST(ProgramFolderPaths, FramesAndTheCompanionAreJoinedAsTheSystemJoinsPaths)
{
#ifdef _WIN32
    const std::string folder = "C:\\Users\\Zoë\\Time Lapse";
    const std::string images = folder + "\\Images\\";
    const std::string companion = folder + "\\Reelkiln.exe";
#else
    const std::string folder = "/home/zoë/Time Lapse";
    const std::string images = folder + "/Images/";
    const std::string companion = folder + "/Reelkiln";
#endif
    EngineRig rig(pathFromUtf8(folder));
    EXPECT_EQ(rig.engine.frameFileName(1), images + "TimeLapse_001.BMP");
    EXPECT_EQ(rig.engine.frameFileName(99), images + "TimeLapse_099.BMP");
    EXPECT_EQ(rig.engine.frameFileName(250), images + "TimeLapse_250.BMP");

    rig.engine.Command2_Click();
    ASSERT_EQ(rig.shell.requests().size(), 1u);
    EXPECT_EQ(rig.shell.requests()[0].file, companion);
}

}  // namespace
}  // namespace quintarn::testing
