/*
 * Tests how FrameSelector picks the frames of the latest time-lapse run out of a folder of
 * numbered bitmaps: by the files' modification times, or by a run record file in the folder when
 * that record is usable. The fixture writes tiny grey bitmaps under the selector's own frame names
 * and sets each file's time, so a test builds earlier and later runs only by choosing times. Each
 * test then calls select and compares the used, missing, leftOut and keptInDoubt numbers, and the
 * lines from describe and describeMissing, with what it expects. Parameterised suites cover many
 * folder layouts, the age edge at every run interval, entries under a frame's name that are not
 * files, and damaged records; RunRecordSelectionTest builds a RunRecord, turns it into text with
 * RunRecordFormat::write and puts that in the folder before select runs.
 */
#include "reelkiln/FrameSelector.h"

#include "TestBitmap.h"
#include "base/PathText.h"
#include "base/RunRecord.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;

// An images folder that tests fill with frames written at chosen times.
class FrameSelectorTest : public ::testing::Test {
protected:
    // Both are taken from now when each test's fixture is made; earlierRun lies 1 h 50 min before
    // latestRun, more than the 60 min longest interval, so a frame written at earlierRun counts as
    // left from an earlier run.
    const std::chrono::system_clock::time_point earlierRun = std::chrono::system_clock::now() - 2h;
    const std::chrono::system_clock::time_point latestRun = std::chrono::system_clock::now() - 10min;

    // Frames first..last, each written `step` after the one before it.
    void writeFrames(int first, int last, std::chrono::system_clock::time_point start,
                     std::chrono::seconds step = 5s)
    {
        // Frame first is written at start and each later number one step later: writeFrames(11,
        // 14, latestRun + 55s) puts 011 at +55 s and 014 at +70 s.
        for (int number = first; number <= last; ++number) {
            writeFrame(number, start + (number - first) * step);
        }
    }

    // Writing a number that is already there replaces that file and its time; the tests that model
    // a later run overwriting an earlier one rely on this.
    void writeFrame(int number, std::chrono::system_clock::time_point when)
    {
        const auto path = folder.path() / FrameSelector::frameFileName(number);
        // Selection is tested on names and times here, so every frame gets the same small picture.
        testing::TestBitmap::grey(4, 4, 100).write(path);
        testing::setModificationTime(path, when);
    }

    // Keeps the order select gave, and checks on the way that each used frame's path is the folder
    // joined with that frame's file name.
    std::vector<int> usedNumbers(const FrameSelection& selection) const
    {
        std::vector<int> numbers;
        for (const SelectedFrame& frame : selection.used) {
            numbers.push_back(frame.number);
            EXPECT_EQ(frame.path, folder.path() / FrameSelector::frameFileName(frame.number));
        }
        return numbers;
    }

    // Inclusive at both ends; when last is below first, as in range(2, 1), the list is empty.
    static std::vector<int> range(int first, int last)
    {
        std::vector<int> numbers;
        for (int n = first; n <= last; ++n) {
            numbers.push_back(n);
        }
        return numbers;
    }

    quintarn::testing::TemporaryFolder folder;
};

TEST_F(FrameSelectorTest, NamesFramesWithThreeDigits)
{
    // Numbers are zero-padded to three digits, so frame 1 and frame 250 both have names of the
    // same length.
    EXPECT_EQ(FrameSelector::frameFileName(1), "TimeLapse_001.BMP");
    EXPECT_EQ(FrameSelector::frameFileName(42), "TimeLapse_042.BMP");
    EXPECT_EQ(FrameSelector::frameFileName(250), "TimeLapse_250.BMP");
}

TEST_F(FrameSelectorTest, TakesAWholeRun)
{
    // 250 frames 5 s apart from latestRun: the whole run is used and describe gives one line.
    writeFrames(1, 250, latestRun);
    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), range(1, 250));
    EXPECT_TRUE(selection.leftOut.empty());
    EXPECT_EQ(selection.describe(),
              std::vector<std::string>{"Using 250 frames, TimeLapse_001.BMP to TimeLapse_250.BMP, from " +
                                       folder.path().string() + "."});
}

TEST_F(FrameSelectorTest, LeavesOutTheRestOfAnEarlierLongerRun)
{
    // The earlier run left 40 frames; the latest run rewrote 001 to 024 with newer times, so 025
    // to 040 keep times older than 001 and are left out as one group.
    writeFrames(1, 40, earlierRun);
    writeFrames(1, 24, latestRun);  // the new run wrote 001 to 024 again
    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), range(1, 24));
    ASSERT_EQ(selection.leftOut.size(), 1u);
    EXPECT_EQ(selection.leftOut[0].firstNumber, 25);
    EXPECT_EQ(selection.leftOut[0].lastNumber, 40);
    EXPECT_EQ(selection.describe().at(1),
              "Left out TimeLapse_025.BMP to TimeLapse_040.BMP (16 frames): older than TimeLapse_001.BMP: "
              "left from an earlier run.");
}

TEST_F(FrameSelectorTest, FramesWrittenInTheSameSecondAsFrameOneBelongToTheRun)
{
    // A step of 0 s gives all five frames the same time; a frame not older than 001 stays in the
    // run.
    writeFrames(1, 5, latestRun, 0s);
    EXPECT_EQ(usedNumbers(FrameSelector::select(folder.path())), range(1, 5));
}

TEST_F(FrameSelectorTest, GoesOnPastAGapAndSaysWhatIsMissing)
{
    // 010 is never written: 009 is at +40 s and 011 at +55 s, so the run goes on past the gap and
    // 010 is named as missing.
    writeFrames(1, 9, latestRun);
    writeFrames(11, 14, latestRun + 55s);  // 010 was lost; 011 comes on time
    // Frame 015 is written at earlierRun, older than 001, so it is left out and not counted as
    // missing.
    writeFrame(15, earlierRun);
    const FrameSelection selection = FrameSelector::select(folder.path());
    std::vector<int> expected = range(1, 9);
    expected.insert(expected.end(), {11, 12, 13, 14});
    EXPECT_EQ(usedNumbers(selection), expected);
    EXPECT_EQ(selection.missing, std::vector<int>{10});
    ASSERT_EQ(selection.leftOut.size(), 1u);
    EXPECT_EQ(selection.leftOut[0].firstNumber, 15);
    EXPECT_EQ(selection.leftOut[0].reason, "older than TimeLapse_001.BMP: left from an earlier run");
    EXPECT_TRUE(selection.keptInDoubt.empty());
    EXPECT_EQ(selection.describe().at(1),
              "Missing TimeLapse_010.BMP (1 frame): not delivered by the camera; the "
              "video goes on with the next frame.");
    // describeMissing is the one-line summary; describe gives the full line for the same gap.
    EXPECT_EQ(selection.describeMissing(), "1 frame was missing: frame 10.");
}

// The summary under the video's path is one short line however many frames are missing.
TEST(FrameSelectionSummaryTest, SaysWhichFramesWereMissingInOneShortLine)
{
    // Inclusive with a step: numbers(2, 200, 2) yields the 100 even numbers from 2 to 200.
    const auto numbers = [](int first, int last, int step = 1) {
        std::vector<int> list;
        for (int number = first; number <= last; number += step) {
            list.push_back(number);
        }
        return list;
    };
    // mixed holds 4, 5, 6, 9 and 20 to 24: nine numbers in three stretches, which the summary
    // names as ranges joined by a comma and "and".
    std::vector<int> mixed = numbers(4, 6);
    mixed.push_back(9);
    for (int number : numbers(20, 24)) {
        mixed.push_back(number);
    }
    // The last case has 100 stretches of one number each; only the first two are named and the
    // other 98 are counted.
    const struct {
        std::vector<int> missing;
        std::string summary;
    } cases[] = {
        {{}, "No frame was missing."},
        {{5}, "1 frame was missing: frame 5."},
        {numbers(4, 90), "87 frames were missing: frames 4 to 90."},
        {mixed, "9 frames were missing: frames 4 to 6, 9 and 20 to 24."},
        {numbers(2, 200, 2), "100 frames were missing: frames 2, 4 and 98 more stretches (see the details)."},
    };
    for (const auto& c : cases) {
        // A default FrameSelection with only missing set tests the summary on its own, apart from
        // select.
        FrameSelection selection;
        selection.missing = c.missing;
        EXPECT_EQ(selection.describeMissing(), c.summary);
    }
}

TEST_F(FrameSelectorTest, AStepMuchLongerThanTheRunsIntervalIsReportedButKept)
{
    // 001 to 003 at latestRun, +5 s and +10 s; 004 is old; 005 at +60 s is 50 s after 003 over two
    // numbers, 25 s per number in a run whose frames are 5 s apart.
    writeFrames(1, 3, latestRun);
    writeFrame(4, earlierRun);
    writeFrame(5, latestRun + 1min);  // 25 s per number after 003, in a run 5 s apart
    const FrameSelection selection = FrameSelector::select(folder.path());
    // 004 is not used; 001 to 003 are used and reported together in keptInDoubt, since that long
    // step could mean they belong to an earlier run.
    EXPECT_EQ(usedNumbers(selection), (std::vector<int>{1, 2, 3, 5}));
    ASSERT_EQ(selection.keptInDoubt.size(), 1u);
    EXPECT_EQ(selection.keptInDoubt[0].firstNumber, 1);
    EXPECT_EQ(selection.keptInDoubt[0].lastNumber, 3);
    EXPECT_EQ(
        selection.describe().back(),
        "Kept TimeLapse_001.BMP to TimeLapse_003.BMP though they may be left from an earlier run: written "
        "50 s before TimeLapse_005.BMP, though the run's frames are 5 s apart.");
}

TEST_F(FrameSelectorTest, WithoutAnyFrameThereIsNoVideo)
{
    // The folder exists but holds nothing: used is empty and whyNoFrames names the absent first
    // frame.
    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_TRUE(selection.used.empty());
    EXPECT_EQ(selection.whyNoFrames, "TimeLapse_001.BMP is missing");
    // The job's outcome tells that there are no frames; the description does not tell it again.
    EXPECT_EQ(selection.describe(), std::vector<std::string>{});
}

// Frames first..last of one run, numbers in `lost` not written (their saves failed).
struct FrameWrites {
    // By default a run starts at latestRun, has frames 5 s apart and loses none.
    FrameWrites(int firstNumber, int lastNumber, std::chrono::seconds start = 0s,
                std::chrono::seconds every = 5s, std::vector<int> lostNumbers = {})
        : first(firstNumber), last(lastNumber), startAfterLatestRun(start), step(every),
          lost(std::move(lostNumbers))
    {
    }
    int first;
    int last;
    std::chrono::seconds startAfterLatestRun;  // when `first` was written; negative: before
    std::chrono::seconds step;
    std::vector<int> lost;
};

struct SelectionCase {
    const char* name;
    std::vector<FrameWrites> writes;  // in this order; a later write replaces a file of an earlier
    std::vector<int> used;
    std::vector<int> missing;
    std::vector<int> leftOut;
    std::vector<int> keptInDoubt;
    const char* reportLine;  // the start of one of the lines the selection describes itself with
};

// gtest calls this to print the parameter in failure messages, so a failing case shows its name
// and not the struct's raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* out)
{
    *out << c.name;
}

// Joins inclusive ranges in order: numbers({{1, 4}, {6, 10}}) gives 1 to 4 then 6 to 10, nine
// numbers in all.
std::vector<int> numbers(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> all;
    for (const auto& [first, last] : ranges) {
        for (int n = first; n <= last; ++n) {
            all.push_back(n);
        }
    }
    return all;
}

// Expands every group to its inclusive numbers; works for any type with firstNumber and
// lastNumber, such as the leftOut and keptInDoubt groups.
template <typename Group> std::vector<int> numbersIn(const std::vector<Group>& groups)
{
    std::vector<int> all;
    for (const Group& group : groups) {
        const auto part = numbers({{group.firstNumber, group.lastNumber}});
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class FrameSelectorCaseTest : public FrameSelectorTest,
                              public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(FrameSelectorCaseTest, TakesEveryFrameOfTheLatestRunAndNothingElse)
{
    // Writes are applied in the case's order, each frame at latestRun + start + (number - first) x
    // step; a number in lost is skipped, so it stays absent or keeps the file an earlier write put
    // there.
    for (const FrameWrites& writes : GetParam().writes) {
        for (int number = writes.first; number <= writes.last; ++number) {
            if (std::find(writes.lost.begin(), writes.lost.end(), number) == writes.lost.end()) {
                writeFrame(number,
                           latestRun + writes.startAfterLatestRun + (number - writes.first) * writes.step);
            }
        }
    }
    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), GetParam().used);
    EXPECT_EQ(selection.missing, GetParam().missing);
    EXPECT_EQ(numbersIn(selection.leftOut), GetParam().leftOut);
    EXPECT_EQ(numbersIn(selection.keptInDoubt), GetParam().keptInDoubt);
    const auto lines = selection.describe();
    // reportLine only has to begin one of the lines, so a case that yields several lines checks
    // the one it names; on failure all lines are printed.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with(GetParam().reportLine);
    })) << ::testing::PrintToString(lines);
}

// A start a day before latestRun, far longer than the longest interval, stands for a run before
// the latest one.
constexpr std::chrono::seconds dayBefore = -24h;

// Worked edges: oldFrameOneTooOldForTheRun has 001 2 h before 002, past 60 min, so it is left out;
// oldFrameOneCannotBeToldApart has 5 min, within 60 min but over 2 x 5 s + 2 s, so it is kept in
// doubt; at 5 s a 12 s step equals 2 x 5 + 2 and raises no doubt while 13 s does; at 10 min, 20
// min + 2 s raises none and 20 min + 3 s does.
INSTANTIATE_TEST_SUITE_P(
    Folders, FrameSelectorCaseTest,
    ::testing::Values(
        SelectionCase{
            "lostFrameInTheMiddle",
            {{1, 10, 0s, 5s, {5}}},
            numbers({{1, 4}, {6, 10}}),
            {5},
            {},
            {},
            "Missing TimeLapse_005.BMP (1 frame): not delivered by the camera; the video goes on with "
            "the next frame."},
        SelectionCase{
            "lostFrameHoldsAnOldFile",
            {{3, 3, dayBefore}, {1, 10, 0s, 5s, {3}}},
            numbers({{1, 2}, {4, 10}}),
            {3},
            {3},
            {},
            "Left out TimeLapse_003.BMP (1 frame): older than TimeLapse_001.BMP: left from an earlier "
            "run."},
        SelectionCase{"earlierLongerRun",
                      {{1, 40, dayBefore}, {1, 24}},
                      numbers({{1, 24}}),
                      {},
                      numbers({{25, 40}}),
                      {},
                      "Left out TimeLapse_025.BMP to TimeLapse_040.BMP (16 frames): older than "
                      "TimeLapse_001.BMP: left from an earlier run."},
        SelectionCase{
            "newRunLostFrameOne",
            {{1, 20, dayBefore}, {2, 5}},
            numbers({{2, 5}}),
            {1},
            numbers({{1, 1}, {6, 20}}),
            {},
            "Left out TimeLapse_001.BMP (1 frame): older than TimeLapse_002.BMP: left from an earlier "
            "run."},
        SelectionCase{
            "hourlyWithTwoLost",
            {{1, 12, -12h, 60min, {7, 8}}},
            numbers({{1, 6}, {9, 12}}),
            {7, 8},
            {},
            {},
            "Missing TimeLapse_007.BMP to TimeLapse_008.BMP (2 frames): not delivered by the camera; "
            "the video goes on with the next frame."},
        SelectionCase{
            "oldFrameOneTooOldForTheRun",
            {{1, 10, -2h}, {2, 10}},
            numbers({{2, 10}}),
            {1},
            {1},
            {},
            "Left out TimeLapse_001.BMP (1 frame): written 2 h before TimeLapse_002.BMP, longer than the "
            "longest interval of 60 min per frame: left from an earlier run."},
        SelectionCase{"allInTheSameSecond",
                      {{1, 250, 0s, 0s}},
                      numbers({{1, 250}}),
                      {},
                      {},
                      {},
                      "Using 250 frames, TimeLapse_001.BMP to TimeLapse_250.BMP, from "},
        SelectionCase{
            "noFrameOne",
            {{2, 30}},
            numbers({{2, 30}}),
            {1},
            {},
            {},
            "Missing TimeLapse_001.BMP (1 frame): not delivered by the camera; the video goes on with "
            "the next frame."},
        SelectionCase{
            "oldFrameOneCannotBeToldApart",
            {{1, 10, -5min}, {2, 10}},
            numbers({{1, 10}}),
            {},
            {},
            {1},
            "Kept TimeLapse_001.BMP though it may be left from an earlier run: written 5 min before "
            "TimeLapse_002.BMP, though the run's frames are 5 s apart."},
        // A step is in doubt once it is longer than twice the run's interval plus the clock
        // allowance (2 s): just under and just over that edge, at a seconds and a minutes interval.
        SelectionCase{"stepOfTwiceTheIntervalIsNoDoubt",
                      {{1, 1, -12s}, {2, 10}},
                      numbers({{1, 10}}),
                      {},
                      {},
                      {},
                      "Using 10 frames, TimeLapse_001.BMP to TimeLapse_010.BMP, from "},
        SelectionCase{"stepJustOverTwiceTheIntervalIsInDoubt",
                      {{1, 1, -13s}, {2, 10}},
                      numbers({{1, 10}}),
                      {},
                      {},
                      {1},
                      "Kept TimeLapse_001.BMP though it may be left from an earlier run: written 13 s before "
                      "TimeLapse_002.BMP, though the run's frames are 5 s apart."},
        SelectionCase{"stepOfTwiceTenMinutesIsNoDoubt",
                      {{1, 1, -(20min + 2s)}, {2, 6, 0s, 10min}},
                      numbers({{1, 6}}),
                      {},
                      {},
                      {},
                      "Using 6 frames, TimeLapse_001.BMP to TimeLapse_006.BMP, from "},
        SelectionCase{
            "stepJustOverTwiceTenMinutesIsInDoubt",
            {{1, 1, -(20min + 3s)}, {2, 6, 0s, 10min}},
            numbers({{1, 6}}),
            {},
            {},
            {1},
            "Kept TimeLapse_001.BMP though it may be left from an earlier run: written 20 min before "
            "TimeLapse_002.BMP, though the run's frames are 10 min apart."}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The leftover-age rule at its edge, at every interval a run can have. A run's frame comes at most
// the longest interval (60 min) per number after the frame before it, plus the clock allowance
// (2 s) for a save that ends late; a file written longer before than that is left from an earlier
// run. Frame 001 is written first; the latest run's frames from 001 + numbersApart on follow, the
// numbers between lost. At 60 min 001 can be the run's own first frame, its next frame due
// numbersApart x 60 min later and saved up to the allowance late or early; at a shorter interval
// 001 can only be an earlier run's last frame, which the folder cannot tell apart while it is that
// close. The run's own frames come with timer lag: each one up to the allowance off its due time.
struct AgeEdgeCase {
    std::chrono::seconds interval;  // of the latest run
    int numbersApart;               // from 001 to the run's first frame after it
    std::chrono::seconds pastDue;   // how much more than numbersApart x 60 min lies between the two
    // True when 001 should be used, with 002 up to the run's first frame missing; false when 001
    // is left out and every number before the run's first frame is missing.
    bool frameOneKept;
};

// "5s", "10min": a whole number of seconds, in minutes from 5 minutes on, as a case name has it.
std::string durationName(std::chrono::seconds time)
{
    // Minutes only from 300 s on and only when whole: 300 gives "5min", 60 gives "60s", 90 gives
    // "90s".
    const auto seconds = time.count();
    return seconds >= 300 && seconds % 60 == 0 ? std::to_string(seconds / 60) + "min"
                                               : std::to_string(seconds) + "s";
}

// Builds the case name gtest shows, such as every5s_3Apart_late3s_leftOut; it uses only letters,
// digits and underscores, as gtest requires of parameter names.
void PrintTo(const AgeEdgeCase& c, std::ostream* out)
{
    *out << "every" << durationName(c.interval) << "_" << c.numbersApart << "Apart_"
         << (c.pastDue < std::chrono::seconds(0) ? "early" + durationName(-c.pastDue)
                                                 : "late" + durationName(c.pastDue))
         << (c.frameOneKept ? "_kept" : "_leftOut");
}

std::vector<AgeEdgeCase> ageEdgeCases()
{
    // Taken from the selector itself, so these edges follow its allowance and not a number copied
    // into the test.
    constexpr auto allowance = std::chrono::seconds(FrameSelector::clockAllowance);
    // Past due by at most the allowance either way: a save that ended late, or an older frame
    // that did. One second more: older than any run allows.
    const struct {
        int numbersApart;
        std::chrono::seconds pastDue;
        bool kept;
    } edges[] = {
        {1, -allowance, true}, {1, allowance, true},       {1, allowance + 1s, false},
        {3, allowance, true},  {3, allowance + 1s, false},  // the allowance is once, not once per number
    };
    std::vector<AgeEdgeCase> cases;
    // The intervals the window offers, 5 s to 60 min.
    const std::chrono::seconds intervals[] = {5s, 10s, 30s, 60s, 5min, 10min, 30min, 60min};
    // Every interval is crossed with every edge, since 001's age is measured against the 60 min
    // longest interval whatever the run's own interval is.
    for (const std::chrono::seconds interval : intervals) {
        for (const auto& edge : edges) {
            cases.push_back({interval, edge.numbersApart, edge.pastDue, edge.kept});
        }
    }
    return cases;
}

class FrameSelectorAgeEdgeTest : public FrameSelectorTest,
                                 public ::testing::WithParamInterface<AgeEdgeCase> {};

TEST_P(FrameSelectorAgeEdgeTest, AFrameIsLeftFromAnEarlierRunOnlyPastTheLongestIntervalAndTheAllowance)
{
    const AgeEdgeCase c = GetParam();
    constexpr auto allowance = std::chrono::seconds(FrameSelector::clockAllowance);
    // A day back, so 001 and a run that starts up to three hours and a few seconds after it all
    // lie in the past.
    const auto frameOneWritten = std::chrono::system_clock::now() - 24h;
    const int runFirst = 1 + c.numbersApart;
    // Example: numbersApart 3 and pastDue of the allowance plus 1 s put the run's first frame 3 h
    // plus that much after 001, one second past the edge, so 001 is left out.
    const auto runStart = frameOneWritten + c.numbersApart * FrameSelector::longestInterval + c.pastDue;
    writeFrame(1, frameOneWritten);
    // Timer lag: the run's frames alternate between on time and the allowance late, so their steps
    // are the interval plus and minus the allowance.
    constexpr int runLength = 4;
    for (int i = 0; i < runLength; ++i) {
        // Frames i = 1 and 3 come the allowance late; at a 5 s interval and a 2 s allowance the
        // steps between frames are 7 s, 3 s and 7 s.
        writeFrame(runFirst + i, runStart + i * c.interval + (i % 2 == 1 ? allowance : 0s));
    }

    const FrameSelection selection = FrameSelector::select(folder.path());
    std::vector<int> run = range(runFirst, runFirst + runLength - 1);
    if (c.frameOneKept) {
        run.insert(run.begin(), 1);
        EXPECT_EQ(usedNumbers(selection), run);
        // When kept, 001 is the run's own first frame, so only the numbers between it and the rest
        // of the run are missing; range gives nothing when numbersApart is 1.
        EXPECT_EQ(selection.missing, range(2, runFirst - 1));
        EXPECT_TRUE(selection.leftOut.empty()) << ::testing::PrintToString(selection.describe());
    } else {
        EXPECT_EQ(usedNumbers(selection), run);
        // When 001 is left out it is missing too, together with the numbers up to the run's first
        // frame.
        EXPECT_EQ(selection.missing, range(1, runFirst - 1));
        ASSERT_EQ(numbersIn(selection.leftOut), std::vector<int>{1});
        const std::string& reason = selection.leftOut[0].reason;
        // Only the start and end of the reason are checked; the duration in the middle depends on
        // the case.
        EXPECT_TRUE(reason.starts_with("written ")) << reason;
        EXPECT_TRUE(reason.ends_with(" before " + FrameSelector::frameFileName(runFirst) +
                                     ", longer than the longest interval of 60 min per frame: left "
                                     "from an earlier run"))
            << reason;
    }
}

// Names come from PrintTo above, so each of the 40 cases reads its interval, distance, edge and
// outcome.
INSTANTIATE_TEST_SUITE_P(EveryInterval, FrameSelectorAgeEdgeTest, ::testing::ValuesIn(ageEdgeCases()),
                         [](const auto& testInfo) { return ::testing::PrintToString(testInfo.param); });

TEST_F(FrameSelectorTest, IgnoresFilesThatAreNotFrames)
{
    writeFrames(1, 3, latestRun);
    // Near misses of a frame name: wrong case in the extension or prefix, two or four digits,
    // number 000, an extra suffix, and an unrelated file; none of them may be used or left out.
    for (const char* name :
         {"TimeLapse_004.bmp", "TimeLapse_4.BMP", "TimeLapse_0004.BMP", "TimeLapse_000.BMP",
          "timelapse_004.BMP", "TimeLapse_004.BMP.part", "notes.txt"}) {
        testing::TestBitmap::grey(4, 4, 1).write(folder.path() / name);
    }
    // A folder under frame 005's name; with frames 001 to 003 the used list must still end at 003.
    std::filesystem::create_directory(folder.path() / "TimeLapse_005.BMP");  // a folder is no frame
    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), range(1, 3));
    EXPECT_TRUE(selection.leftOut.empty());
}

TEST_F(FrameSelectorTest, AMissingFolderHasNoFrames)
{
    // The Images subfolder is never created, so select gets a path that does not exist and gives
    // its reason in whyNoFrames.
    const FrameSelection selection = FrameSelector::select(folder.path() / "Images");
    EXPECT_TRUE(selection.used.empty());
    EXPECT_NE(selection.whyNoFrames.find("cannot open the folder"), std::string::npos)
        << selection.whyNoFrames;
}

// --- What lies under a frame's name ---------------------------------------------------------

struct NoFrameCase {
    const char* name;
    // Creates the non-file entry at the given path.
    void (*make)(const std::filesystem::path& path);
    // The text the Missing line is expected to give for that kind of entry.
    const char* reason;
};

void PrintTo(const NoFrameCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<NoFrameCase>& noFrameCases()
{
    // Static so ValuesIn and every test see one vector built once; the pipe and link cases exist
    // only off Windows, where mkfifo and symlinks come from the included header and the filesystem
    // library.
    static const std::vector<NoFrameCase> cases = {
        {"Folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); },
         "a folder is there under its name, no frame"},
#ifndef _WIN32
        {"Fifo", [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "something other than a file (a pipe, socket or device) is there under its name, no frame"},
        {"DanglingLink",
         [](const std::filesystem::path& path) {
             // The link points at "gone", which no test creates, so it leads to nothing.
             std::filesystem::create_symlink(path.parent_path() / "gone", path);
         },
         "a link to nothing is there under its name, no frame"},
#endif
    };
    return cases;
}

class NoFrameUnderAFramesName : public FrameSelectorTest,
                                public ::testing::WithParamInterface<NoFrameCase> {};

INSTANTIATE_TEST_SUITE_P(Kinds, NoFrameUnderAFramesName, ::testing::ValuesIn(noFrameCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_P(NoFrameUnderAFramesName, IsNamedAsWhyThatFrameIsMissing)
{
    writeFrames(1, 4, latestRun);
    // Frame 002 is removed first, so the entry made next is the only thing under its name.
    std::filesystem::remove(folder.path() / FrameSelector::frameFileName(2));
    GetParam().make(folder.path() / FrameSelector::frameFileName(2));

    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(selection.missing, std::vector<int>{2});
    EXPECT_EQ(selection.describe().at(1),
              "Missing TimeLapse_002.BMP (1 frame): " + std::string(GetParam().reason) +
                  "; the video goes on with the next frame.");
}

TEST_P(NoFrameUnderAFramesName, UnderTheFirstFramesNameIsWhyThereAreNoFrames)
{
    // Nothing else is written: with only this entry under 001's name, there is no first frame and
    // whyNoFrames names the entry.
    GetParam().make(folder.path() / FrameSelector::frameFileName(1));
    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_TRUE(selection.used.empty());
    EXPECT_EQ(selection.whyNoFrames, "TimeLapse_001.BMP is missing: " + std::string(GetParam().reason));
}

// --- The run's record -------------------------------------------------------------------------

class RunRecordSelectionTest : public FrameSelectorTest {
protected:
    static RunRecord::Time at(std::chrono::system_clock::time_point when)
    {
        // Cuts a time down to whole milliseconds, so the times put into the record are the ones
        // the test means.
        return std::chrono::floor<std::chrono::milliseconds>(when);
    }

    static RunRecord::Frame saved(int number, std::chrono::system_clock::time_point when)
    {
        // A saved frame carries no detail text.
        return {number, true, at(when), FrameLossCause::Camera, {}};
    }

    static RunRecord::Frame lost(int number, std::chrono::system_clock::time_point when, FrameLossCause cause,
                                 std::string detail)
    {
        return {number, false, at(when), cause, std::move(detail)};
    }

    // A run started at latestRun, frames 5 s apart, stopped after its last frame.
    RunRecord recordOf(std::vector<RunRecord::Frame> frames) const
    {
        RunRecord record;
        record.started = at(latestRun);
        record.frames = std::move(frames);
        record.ending = RunRecord::Ending::Stopped;
        record.endedAt = at(latestRun + 1min);
        return record;
    }

    // Binary mode writes the text byte for byte, without newline translation on Windows.
    void writeRecord(const std::string& text) const { std::ofstream(recordPath(), std::ios::binary) << text; }

    std::filesystem::path recordPath() const
    {
        // The record's file name is held as UTF-8 text and turned into a path here.
        return folder.path() / pathFromUtf8(FrameFolder::kRunRecordFileName);
    }

    static std::vector<int> numbersLeftOut(const FrameSelection& selection)
    {
        std::vector<int> numbers;
        for (const LeftOutFrames& group : selection.leftOut) {
            for (int n = group.firstNumber; n <= group.lastNumber; ++n) {
                numbers.push_back(n);
            }
        }
        return numbers;
    }
};

TEST_F(RunRecordSelectionTest, TakesExactlyTheFramesItSavedAndNamesEachLostOneWithItsReason)
{
    // An earlier run of ten frames ended half an hour before the latest: by their times alone its
    // frames 3 and 4 could be the latest run's.
    writeFrames(1, 10, latestRun - 30min);
    writeFrame(1, latestRun);
    writeFrame(2, latestRun + 5s);
    writeFrame(5, latestRun + 20s);
    // Detail texts are copied into the expected Missing lines, in parentheses after the cause.
    const std::string diskFull = "Cannot write /x/Images/TimeLapse_003.BMP: No space left on device";
    const std::string unplugged =
        "Cannot save a frame to /x/Images/TimeLapse_004.BMP: The camera was disconnected";
    writeRecord(RunRecordFormat::write(
        recordOf({saved(1, latestRun), saved(2, latestRun + 5s),
                  lost(3, latestRun + 10s, FrameLossCause::DiskFull, diskFull),
                  lost(4, latestRun + 15s, FrameLossCause::Camera, unplugged), saved(5, latestRun + 20s)})));

    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_TRUE(selection.chosenByRunRecord);
    EXPECT_EQ(usedNumbers(selection), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(selection.missing, (std::vector<int>{3, 4}));
    // 003 and 004 are both missing and left out; 006 to 010 are left out because the record never
    // mentions them.
    EXPECT_EQ(numbersLeftOut(selection), (std::vector<int>{3, 4, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(selection.keptInDoubt.empty());
    const std::vector<std::string> lines = selection.describe();
    ASSERT_GE(lines.size(), 5u);
    // Each loss cause gives its own words: DiskFull reads "disk full", Camera reads "no picture
    // from the camera".
    EXPECT_EQ(lines[1], "Missing TimeLapse_003.BMP (1 frame): not saved: disk full (" + diskFull +
                            "); the video goes on with the next frame.");
    EXPECT_EQ(lines[2], "Missing TimeLapse_004.BMP (1 frame): not saved: no picture from the camera (" +
                            unplugged + "); the video goes on with the next frame.");
    EXPECT_EQ(lines[3],
              "Left out TimeLapse_003.BMP to TimeLapse_004.BMP (2 frames): left from an earlier run: "
              "the latest run did not save it.");
    EXPECT_TRUE(
        lines[4].starts_with("Left out TimeLapse_006.BMP to TimeLapse_010.BMP (5 frames): not a frame of "
                             "the latest run, started "))
        << lines[4];
    EXPECT_EQ(selection.describeMissing(), "2 frames were missing: frames 3 to 4.");
}

TEST_F(RunRecordSelectionTest, FramesLostForOneCauseAreOneStretchWithTheFirstOnesText)
{
    writeFrame(1, latestRun);
    std::vector<RunRecord::Frame> frames{saved(1, latestRun)};
    // 39 frames lost for one cause form one Missing line whose text is 002's detail; the later
    // details are not shown.
    for (int number = 2; number <= 40; ++number) {
        frames.push_back(
            lost(number, latestRun + number * 5s, FrameLossCause::WriteFailed,
                 "Cannot write /x/" + FrameSelector::frameFileName(number) + ": Permission denied"));
    }
    writeRecord(RunRecordFormat::write(recordOf(frames)));

    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), std::vector<int>{1});
    EXPECT_EQ(selection.describe().at(1),
              "Missing TimeLapse_002.BMP to TimeLapse_040.BMP (39 frames): not saved: "
              "could not write (Cannot write /x/TimeLapse_002.BMP: Permission denied); "
              "the video goes on with the next frame.");
}

TEST_F(RunRecordSelectionTest, WhenTheLatestRunSavedNoFrameThereIsNoVideoOfAnOlderOne)
{
    // The earlier run's eight files stay in the folder, but the record shows the latest run saved
    // nothing, so none of them is used.
    writeFrames(1, 8, earlierRun);  // yesterday's run
    const std::string noCamera =
        "Cannot save a frame to /x/Images/TimeLapse_001.BMP: No video capture device";
    // Only frame 1's detail is expected in whyNoFrames; frames 2 and 3 say "same" and are folded
    // into one stretch with it.
    writeRecord(RunRecordFormat::write(recordOf({lost(1, latestRun, FrameLossCause::Camera, noCamera),
                                                 lost(2, latestRun + 5s, FrameLossCause::Camera, "same"),
                                                 lost(3, latestRun + 10s, FrameLossCause::Camera, "same")})));

    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_TRUE(selection.used.empty());
    EXPECT_TRUE(selection.latestRunSavedNothing);
    EXPECT_TRUE(selection.whyNoFrames.starts_with("the latest run, started ")) << selection.whyNoFrames;
    EXPECT_TRUE(
        selection.whyNoFrames.ends_with(", saved no frame: TimeLapse_001.BMP to TimeLapse_003.BMP not saved: "
                                        "no picture from the camera (" +
                                        noCamera + ")"))
        << selection.whyNoFrames;
    EXPECT_EQ(numbersLeftOut(selection), range(1, 8));
}

TEST_F(RunRecordSelectionTest, ASavedFrameThatIsGoneOrReplacedIsNamedSo)
{
    writeFrame(1, latestRun);
    // 002 is never written and a folder stands under 003's name, though the record says both were
    // saved; whyMissing is keyed by frame number and says which case each is.
    std::filesystem::create_directory(folder.path() / FrameSelector::frameFileName(3));
    writeFrame(4, latestRun + 15s);
    writeRecord(RunRecordFormat::write(recordOf({saved(1, latestRun), saved(2, latestRun + 5s),
                                                 saved(3, latestRun + 10s), saved(4, latestRun + 15s)})));

    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), (std::vector<int>{1, 4}));
    EXPECT_EQ(selection.missing, (std::vector<int>{2, 3}));
    ASSERT_EQ(selection.whyMissing.size(), 2u);
    EXPECT_TRUE(selection.whyMissing.at(2).ends_with(", but no longer in the folder"))
        << selection.whyMissing.at(2);
    EXPECT_TRUE(selection.whyMissing.at(3).ends_with(", but a folder is there under its name, no frame"))
        << selection.whyMissing.at(3);
}

TEST_F(RunRecordSelectionTest, ARecordOfARunThatDidNotEndSaysSo)
{
    writeFrames(1, 3, latestRun);
    RunRecord record = recordOf({saved(1, latestRun), saved(2, latestRun + 5s), saved(3, latestRun + 10s)});
    // A record without an ending still chooses the frames, and adds a note that its run has not
    // ended.
    record.ending.reset();  // the program was killed after frame 3
    writeRecord(RunRecordFormat::write(record));

    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), range(1, 3));
    ASSERT_EQ(selection.notes.size(), 1u);
    EXPECT_TRUE(selection.notes[0].ends_with(", has not ended: its record ends at TimeLapse_003.BMP (is the "
                                             "time-lapse program still running, or was it ended?)."))
        << selection.notes[0];
}

TEST_F(RunRecordSelectionTest, ARecordOlderThanTheFramesIsOfAnEarlierRunAndTheirTimesDecide)
{
    // The record of a run that lost everything, then frames written after it by a program that
    // keeps no record (or copied in by hand).
    writeRecord(RunRecordFormat::write(recordOf({lost(1, latestRun, FrameLossCause::Camera, "gone")})));
    // The record's time is set to latestRun and the frames come a minute later, so the record is
    // older than 001 and is not used.
    testing::setModificationTime(recordPath(), latestRun);
    writeFrames(1, 6, latestRun + 1min);

    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_FALSE(selection.chosenByRunRecord);
    EXPECT_EQ(usedNumbers(selection), range(1, 6));
    ASSERT_EQ(selection.notes.size(), 1u);
    EXPECT_EQ(selection.notes[0],
              "The run record TimeLapse_Run.txt is older than TimeLapse_001.BMP: it is of an "
              "earlier run; the frames are chosen by their times instead.");
}

struct DamagedRecordCase {
    // Case name shown by gtest.
    const char* name;
    // Writes or makes the damaged record at the path.
    void (*make)(const std::filesystem::path& path);
    // The reason expected in the "cannot be used" line.
    const char* why;
};

void PrintTo(const DamagedRecordCase& c, std::ostream* out)
{
    *out << c.name;
}

void writeText(const std::filesystem::path& path, const std::string& text)
{
    // Binary mode, so bytes reach the file exactly as given.
    std::ofstream(path, std::ios::binary) << text;
}

const std::vector<DamagedRecordCase>& damagedRecordCases()
{
    // Static and built once, as with the non-frame cases; the pipe case exists only off Windows.
    static const std::vector<DamagedRecordCase> cases = {
        {"Huge",
         [](const std::filesystem::path& path) {
             // A valid first line followed by 4 MiB of filler, far past the 256 KiB the expected
             // reason names.
             writeText(path, "Quintarn run record 1\n" + std::string(4 * 1024 * 1024, 'x'));
         },
         "it is larger than 256 KiB"},
        {"CutShort",
         [](const std::filesystem::path& path) {
             // The last line stops without a newline, which is the reason expected.
             writeText(path,
                       "Quintarn run record 1\nstarted 2026-12-18T04:02:15.123Z\nsaved 1 2026-12-18T04:0");
         },
         "it is cut short: its last line has no end"},
        {"NotUtf8",
         [](const std::filesystem::path& path) { writeText(path, "Quintarn run record 1\n\xff\xfe\n"); },
         "it is not UTF-8 text"},
        {"FrameOutOfRange",
         [](const std::filesystem::path& path) {
             writeText(path, "Quintarn run record 1\nstarted 2026-12-18T04:02:15.123Z\n"
                             "saved 900 2026-12-18T04:02:15.123Z\n");
         },
         "line 3: no frame number from 1 to 250"},
        {"Empty", [](const std::filesystem::path& path) { writeText(path, ""); }, "it is empty"},
        {"Folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); },
         "it is not a file"},
#ifndef _WIN32
        // Not opened: a reader would wait for a writer for good.
        {"Fifo", [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "it is not a file"},
#endif
    };
    return cases;
}

class DamagedRunRecord : public RunRecordSelectionTest,
                         public ::testing::WithParamInterface<DamagedRecordCase> {};

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedRunRecord, ::testing::ValuesIn(damagedRecordCases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_P(DamagedRunRecord, IsNamedAndTheFramesAreChosenByTheirTimes)
{
    // The same folder as LeavesOutTheRestOfAnEarlierLongerRun: with the record unusable, times
    // alone give 001 to 024 and leave out 025 to 040.
    writeFrames(1, 40, earlierRun);
    writeFrames(1, 24, latestRun);
    GetParam().make(recordPath());

    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_FALSE(selection.chosenByRunRecord);
    EXPECT_EQ(usedNumbers(selection), range(1, 24));
    EXPECT_EQ(numbersLeftOut(selection), range(25, 40));
    ASSERT_FALSE(selection.describe().empty());
    // The first line of the description names the record and why it cannot be used, before the
    // lines about frames.
    EXPECT_EQ(selection.describe().front(),
              "The run record TimeLapse_Run.txt cannot be used: " + std::string(GetParam().why) +
                  "; the frames are chosen by their times instead.");
}

}  // namespace
}  // namespace quintarn::reelkiln
