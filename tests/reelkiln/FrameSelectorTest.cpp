#include "reelkiln/FrameSelector.h"

#include "TestBitmap.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <set>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;

// An images folder that tests fill with frames written at chosen times.
class FrameSelectorTest : public ::testing::Test {
protected:
    const std::chrono::system_clock::time_point earlierRun = std::chrono::system_clock::now() - 2h;
    const std::chrono::system_clock::time_point latestRun = std::chrono::system_clock::now() - 10min;

    // Frames first..last, each written `step` after the one before it.
    void writeFrames(int first, int last, std::chrono::system_clock::time_point start,
                     std::chrono::seconds step = 5s)
    {
        for (int number = first; number <= last; ++number) {
            writeFrame(number, start + (number - first) * step);
        }
    }

    void writeFrame(int number, std::chrono::system_clock::time_point when)
    {
        const auto path = folder.path() / FrameSelector::frameFileName(number);
        testing::TestBitmap::grey(4, 4, 100).write(path);
        testing::setModificationTime(path, when);
    }

    std::vector<int> usedNumbers(const FrameSelection& selection) const
    {
        std::vector<int> numbers;
        for (const SelectedFrame& frame : selection.used) {
            numbers.push_back(frame.number);
            EXPECT_EQ(frame.path, folder.path() / FrameSelector::frameFileName(frame.number));
        }
        return numbers;
    }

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
    EXPECT_EQ(FrameSelector::frameFileName(1), "TimeLapse_001.BMP");
    EXPECT_EQ(FrameSelector::frameFileName(42), "TimeLapse_042.BMP");
    EXPECT_EQ(FrameSelector::frameFileName(250), "TimeLapse_250.BMP");
}

TEST_F(FrameSelectorTest, TakesAWholeRun)
{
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
    writeFrames(1, 5, latestRun, 0s);
    EXPECT_EQ(usedNumbers(FrameSelector::select(folder.path())), range(1, 5));
}

TEST_F(FrameSelectorTest, StopsAtAGapAndSaysWhy)
{
    writeFrames(1, 9, latestRun);
    writeFrames(11, 14, latestRun + 1min);
    writeFrame(15, earlierRun);
    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), range(1, 9));
    ASSERT_EQ(selection.leftOut.size(), 2u);
    EXPECT_EQ(selection.leftOut[0].firstNumber, 11);
    EXPECT_EQ(selection.leftOut[0].lastNumber, 14);
    EXPECT_EQ(selection.leftOut[0].reason, "after the gap where TimeLapse_010.BMP is missing");
    EXPECT_EQ(selection.leftOut[1].firstNumber, 15);
    EXPECT_EQ(selection.leftOut[1].reason, "older than TimeLapse_001.BMP: left from an earlier run");
}

TEST_F(FrameSelectorTest, ANewerFrameAfterAnOldOneIsLeftOutToo)
{
    writeFrames(1, 3, latestRun);
    writeFrame(4, earlierRun);
    writeFrame(5, latestRun + 1min);
    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), range(1, 3));
    ASSERT_EQ(selection.leftOut.size(), 2u);
    EXPECT_EQ(selection.leftOut[1].reason, "after TimeLapse_004.BMP, which is left from an earlier run");
}

TEST_F(FrameSelectorTest, WithoutFrameOneThereIsNoVideo)
{
    writeFrames(2, 6, latestRun);
    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_TRUE(selection.used.empty());
    EXPECT_EQ(selection.whyNoFrames, "TimeLapse_001.BMP is missing");
    ASSERT_EQ(selection.leftOut.size(), 1u);
    EXPECT_EQ(selection.leftOut[0].firstNumber, 2);
    EXPECT_EQ(selection.leftOut[0].lastNumber, 6);
    EXPECT_EQ(selection.describe().front(),
              "No frames found in " + folder.path().string() + ": TimeLapse_001.BMP is missing.");
}

TEST_F(FrameSelectorTest, IgnoresFilesThatAreNotFrames)
{
    writeFrames(1, 3, latestRun);
    for (const char* name :
         {"TimeLapse_004.bmp", "TimeLapse_4.BMP", "TimeLapse_0004.BMP", "TimeLapse_000.BMP",
          "timelapse_004.BMP", "TimeLapse_004.BMP.part", "notes.txt"}) {
        testing::TestBitmap::grey(4, 4, 1).write(folder.path() / name);
    }
    std::filesystem::create_directory(folder.path() / "TimeLapse_005.BMP");  // a folder is no frame
    const FrameSelection selection = FrameSelector::select(folder.path());
    EXPECT_EQ(usedNumbers(selection), range(1, 3));
    EXPECT_TRUE(selection.leftOut.empty());
}

TEST_F(FrameSelectorTest, AMissingFolderHasNoFrames)
{
    const FrameSelection selection = FrameSelector::select(folder.path() / "Images");
    EXPECT_TRUE(selection.used.empty());
    EXPECT_NE(selection.whyNoFrames.find("cannot open the folder"), std::string::npos)
        << selection.whyNoFrames;
}

}  // namespace
}  // namespace quintarn::reelkiln
