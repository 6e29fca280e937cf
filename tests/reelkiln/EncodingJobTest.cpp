/*
 * Runs EncodingJob end to end. The fixture writes TimeLapse BMP frames into a temporary Images
 * folder with chosen modification times. It then runs a job with a RecordingEncodingObserver and a
 * stop token. Afterwards it inspects the video through probeVideo, along with the selection,
 * notices and progress the observer recorded. Each frame of the latest run has its own grey level,
 * so the mean luma of every video frame shows which frame was placed there. The cases cover
 * choosing the latest run, frames of other sizes shown with black bars, frame rate and naming,
 * never replacing files, failures and cancels that leave nothing behind, and unreadable frames
 * shown as a readable neighbour.
 */
#include "reelkiln/EncodingJob.h"

#include "RecordingEncodingObserver.h"
#include "TestBitmap.h"
#include "VideoProbe.h"
#include "reelkiln/FrameSelector.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;
using testing::RecordingEncodingObserver;
using testing::TestBitmap;

// The grey level of frame n of the latest run: every frame its own, so the video shows which
// frame went where.
std::uint8_t levelOf(int number)
{
    // Example: frame 24 gives 30 + 168 = 198. Up to frame 32 the level stays within a byte.
    return static_cast<std::uint8_t>(30 + 7 * number);
}
// 245 - 30 = 215 is not a multiple of 7, so this level matches no frame of the latest run, and a
// frame of the earlier run in the video would show.
constexpr std::uint8_t earlierRunLevel = 245;

// The luma a grey level becomes: BT.601, limited range.
double lumaOf(std::uint8_t level)
{
    // Example: level 128 gives about 125.9, and 255 gives 235.
    return 16.0 + 219.0 * level / 255.0;
}
// Neighbouring frames differ by 7 levels, about 6 luma. A tolerance of 4 therefore tells them
// apart.
constexpr double lumaTolerance = 4.0;

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    // The names are sorted, and an absent folder gives an empty list. A before-and-after
    // comparison then needs neither a fixed order nor an existing folder.
    std::vector<std::string> names;
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A program folder with Images/ to fill and Videos/ for the results.
class EncodingJobTest : public ::testing::Test {
protected:
    // Only Images is made. Videos is left for each test to make or not, since some tests check
    // that the job creates it.
    EncodingJobTest() { std::filesystem::create_directory(images); }

    void writeFrame(int number, const TestBitmap& bitmap, std::chrono::system_clock::time_point when)
    {
        const auto path = images / FrameSelector::frameFileName(number);
        bitmap.write(path);
        // Frame n of a run gets its run's time plus n seconds. The earlier run is two hours older
        // than the latest.
        testing::setModificationTime(path, when);
    }

    void writeLatestRun(int count, int width, int height)
    {
        for (int number = 1; number <= count; ++number) {
            writeFrame(number, TestBitmap::grey(width, height, levelOf(number)), latestRun + number * 1s);
        }
    }

    void spoilFrame(int number)
    {
        const auto path = images / FrameSelector::frameFileName(number);
        // A third of a valid 33 x 25 file keeps its header but cuts its pixels, so the job reports
        // the frame as truncated.
        std::vector<std::uint8_t> bytes = TestBitmap::grey(33, 25, 0).bytes();
        bytes.resize(bytes.size() / 3);
        testing::writeBytes(path, bytes);
        // The time keeps the spoiled frame inside the latest run.
        testing::setModificationTime(path, latestRun + number * 1s);
    }

    EncodingSettings settings() const
    {
        EncodingSettings s;
        s.inputFolder = images;
        s.defaultOutputFolder = videos;
        s.preset = "ultrafast";  // the tests check what goes in, not how well it is packed
        return s;
    }

    EncodingOutcome run(const EncodingSettings& s)
    {
        // Each run makes a new job but shares the fixture's observer and stop source, so observer
        // callbacks can cancel the run.
        EncodingJob job(s, observer);
        return job.run(stop.get_token());
    }

    void expectFrameLevels(const testing::VideoFacts& facts, const std::vector<int>& shownFrames)
    {
        ASSERT_EQ(facts.middleLumaOfFrames.size(), shownFrames.size());
        for (std::size_t i = 0; i < shownFrames.size(); ++i) {
            // Frame i of the video must show the grey of frame shownFrames[i], within the
            // tolerance.
            EXPECT_NEAR(facts.middleLumaOfFrames[i], lumaOf(levelOf(shownFrames[i])), lumaTolerance)
                << "video frame " << i + 1 << " should show TimeLapse frame " << shownFrames[i];
        }
    }

    quintarn::testing::TemporaryFolder folder;
    const std::filesystem::path images = folder.path() / "Images";
    const std::filesystem::path videos = folder.path() / "Videos";
    const std::chrono::system_clock::time_point earlierRun = std::chrono::system_clock::now() - 3h;
    // Both times are taken when the fixture is built, two hours apart and both in the past.
    const std::chrono::system_clock::time_point latestRun = std::chrono::system_clock::now() - 1h;
    RecordingEncodingObserver observer;
    std::stop_source stop;
};

// The workers that read and convert frames, however many, hand them over in order.
class EncodingJobWorkersTest : public EncodingJobTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(EncodingJobWorkersTest, MakesAVideoOfTheLatestRunOnly)
{
    // An earlier, longer run of another size; then the latest run of 24 frames of an odd size,
    // with one 32-bit top-down frame, one of another size and one cut short.
    for (int number = 1; number <= 40; ++number) {
        // The earlier run uses the same file names 1 to 40. The latest run then replaces 1 to 24
        // with newer files, which leaves 25 to 40 from the earlier run.
        writeFrame(number, TestBitmap::grey(40, 30, earlierRunLevel), earlierRun + number * 1s);
    }
    writeLatestRun(24, 33, 25);
    TestBitmap wide = TestBitmap::grey(33, 25, levelOf(5));
    wide.bitsPerPixel = 32;
    wide.topDown = true;
    writeFrame(5, wide, latestRun + 5s);
    writeFrame(10, TestBitmap::grey(20, 14, levelOf(10)), latestRun + 10s);
    spoilFrame(15);
    EncodingSettings s = settings();
    s.outputFile = videos / "run.mp4";
    s.workerThreads = GetParam();
    // The folder of a given output file must already exist, since the job fails otherwise.
    std::filesystem::create_directory(videos);

    const EncodingOutcome outcome = run(s);

    ASSERT_EQ(outcome.status, EncodingStatus::Finished) << outcome.message;
    EXPECT_EQ(outcome.exitCode(), 0);
    EXPECT_EQ(outcome.video, videos / "run.mp4");
    // Only the finished video is in the folder, so the unfinished file has not been left beside
    // it.
    EXPECT_EQ(namesIn(videos), std::vector<std::string>{"run.mp4"});  // nothing unfinished beside it

    const testing::VideoFacts facts = testing::probeVideo(outcome.video);
    EXPECT_EQ(facts.codec, "h264");
    EXPECT_EQ(facts.pixelFormat, "yuv420p");
    EXPECT_NE(facts.container.find("mp4"), std::string::npos);
    EXPECT_EQ(facts.width, 34);  // 33 x 25 padded to even sides
    EXPECT_EQ(facts.height, 26);
    // Twenty-four packets: frame 15 still takes its place, as a copy of frame 14.
    EXPECT_EQ(facts.packetCount, 24);
    // 24 frames at the default 25 fps last 0.96 s.
    EXPECT_NEAR(facts.durationSeconds, 24 / 25.0, 0.01);
    EXPECT_DOUBLE_EQ(facts.framesPerSecond, 25.0);
    EXPECT_TRUE(facts.indexBeforeData) << "the index should come first (faststart)";
    std::vector<int> shown;
    for (int number = 1; number <= 24; ++number) {
        shown.push_back(number == 15 ? 14 : number);  // the frame cut short shows the one before it
    }
    expectFrameLevels(facts, shown);

    ASSERT_TRUE(observer.selection);
    EXPECT_EQ(observer.selection->used.size(), 24u);
    ASSERT_EQ(observer.selection->leftOut.size(), 1u);
    // The earlier run's leftover frames 25 to 40 are reported as a single left-out range.
    EXPECT_EQ(observer.selection->leftOut[0].firstNumber, 25);
    EXPECT_EQ(observer.selection->leftOut[0].lastNumber, 40);
    EXPECT_EQ(observer.frameCount, 24);
    EXPECT_EQ(observer.videoWidth, 34);
    EXPECT_EQ(observer.videoHeight, 26);
    EXPECT_TRUE(
        observer.hasNoticeWith({"TimeLapse_015.BMP: the file is truncated", "shown as TimeLapse_014.BMP"}));
    EXPECT_TRUE(observer.hasNoticeWith({"33 x 25", "34 x 26"}));
    EXPECT_TRUE(observer.hasNoticeWith({"Frame 10 (TimeLapse_010.BMP) is 20 x 14 pixels",
                                        "inside the 33 x 25 video with black bars above and below"}));
    ASSERT_FALSE(observer.progressReports.empty());
    EXPECT_EQ(observer.progressReports.back().frameNumber, 24);
    EXPECT_EQ(observer.progressReports.back().frameCount, 24);
    // Progress frame numbers strictly increase, even with three workers.
    for (std::size_t i = 1; i < observer.progressReports.size(); ++i) {
        EXPECT_GT(observer.progressReports[i].frameNumber, observer.progressReports[i - 1].frameNumber);
    }
}

// One worker and three workers must give the same video.
INSTANTIATE_TEST_SUITE_P(WorkerCounts, EncodingJobWorkersTest, ::testing::Values(1u, 3u));

// A run whose camera changed its format after frame 6: each frame keeps its shape in the video.
struct MixedSizeCase {
    const char* name;
    int firstWidth, firstHeight;  // frames 1 to 6, the video's size
    int laterWidth, laterHeight;  // frames 7 to 12
    int barsAboveAndBelow;        // rows of black at the top and at the bottom of frames 7 to 12
    int barsLeftAndRight;         // columns of black at each side
    const char* notice;
};

void PrintTo(const MixedSizeCase& shape, std::ostream* out)
{
    *out << shape.name;
}

class EncodingJobMixedSizeTest : public EncodingJobTest,
                                 public ::testing::WithParamInterface<MixedSizeCase> {};

// Grey with a white square in the middle, half the frame's height on each side.
TestBitmap squareIn(int width, int height)
{
    // Example: in a 160 x 120 frame the side is 60, so the square covers x 50 to 109 and y 30 to
    // 89.
    TestBitmap bitmap = TestBitmap::grey(width, height, 128);
    const int side = height / 2;
    bitmap.colour = [=](int x, int y) {
        // Doubled coordinates keep the test in integers: |2x + 1 - width| < side means the pixel's
        // centre lies less than side / 2 from the frame's centre.
        const bool inside = std::abs(2 * x + 1 - width) < side && std::abs(2 * y + 1 - height) < side;
        const std::uint8_t level = inside ? 255 : 128;
        return testing::Rgb{level, level, level};
    };
    return bitmap;
}

// The bounding box of the pixels brighter than `threshold`.
struct Box {
    // The box starts inverted, so the first bright pixel sets it. right < left means no pixel was
    // bright.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    // The sides are inclusive, so a single pixel has an aspect of 1.
    double aspect() const { return static_cast<double>(right - left + 1) / (bottom - top + 1); }
};
Box brightBox(const testing::LumaPicture& picture, double threshold)
{
    Box box;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) > threshold) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

TEST_P(EncodingJobMixedSizeTest, KeepsEachFramesShapeWithBlackBars)
{
    const MixedSizeCase& c = GetParam();
    // Frames 1 to 6 set the video's size, and frames 7 to 12 have the other size.
    for (int number = 1; number <= 12; ++number) {
        const bool later = number > 6;
        writeFrame(number,
                   squareIn(later ? c.laterWidth : c.firstWidth, later ? c.laterHeight : c.firstHeight),
                   latestRun + number * 1s);
    }

    const EncodingOutcome outcome = run(settings());

    ASSERT_EQ(outcome.status, EncodingStatus::Finished) << outcome.message;
    const testing::VideoFacts facts = testing::probeVideo(outcome.video, true);
    ASSERT_EQ(facts.width, c.firstWidth);
    ASSERT_EQ(facts.height, c.firstHeight);
    ASSERT_EQ(facts.pictures.size(), 12u);
    const double grey = lumaOf(128);
    const double black = 16;
    // The threshold lies midway between the luma of grey and of white, about 180.5. Black in
    // limited range is 16.
    const double threshold = (grey + lumaOf(255)) / 2;
    for (std::size_t i = 0; i < facts.pictures.size(); ++i) {
        const testing::LumaPicture& picture = facts.pictures[i];
        const bool later = i >= 6;
        const Box square = brightBox(picture, threshold);
        ASSERT_GE(square.right, square.left) << "video frame " << i + 1 << " shows no square";
        // The aspect must stay within 0.08 of 1, so a frame stretched to fill the video fails
        // here.
        EXPECT_NEAR(square.aspect(), 1.0, 0.08)
            << "video frame " << i + 1 << ": the square became " << square.right - square.left + 1 << " x "
            << square.bottom - square.top + 1;
        // Two pixels from each edge of a bar, where the encoder's blur does not reach.
        const int rows = later ? c.barsAboveAndBelow : 0;
        const int columns = later ? c.barsLeftAndRight : 0;
        const auto expectLevel = [&](int x, int y, int width, int height, double level, const char* what) {
            EXPECT_NEAR(picture.mean(x, y, width, height), level, lumaTolerance)
                << "video frame " << i + 1 << ": " << what;
        };
        // Example: 160 x 120 frames in a 320 x 180 video scale to 240 x 180, which leaves (320 -
        // 240) / 2 = 40 columns of black at each side.
        if (rows > 0) {
            // The checked bar stops two rows short of its inner edge.
            expectLevel(0, 0, picture.width, rows - 2, black, "the bar above");
            expectLevel(0, picture.height - rows + 2, picture.width, rows - 2, black, "the bar below");
        }
        if (columns > 0) {
            expectLevel(0, 0, columns - 2, picture.height, black, "the bar on the left");
            expectLevel(picture.width - columns + 2, 0, columns - 2, picture.height, black,
                        "the bar on the right");
        }
        // The frame's own grey reaches the bars and no further.
        expectLevel(columns + 2, rows + 2, picture.width - 2 * columns - 4, 2, grey, "the frame's top rows");
        expectLevel(columns + 2, rows + 2, 2, picture.height - 2 * rows - 4, grey,
                    "the frame's left columns");
    }
    // The notice names the range of later frames and says how they were fitted.
    EXPECT_TRUE(observer.hasNoticeWith({"Frames 7 to 12 (TimeLapse_007.BMP to TimeLapse_012.BMP)", c.notice}))
        << ::testing::PrintToString(observer.notices);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EncodingJobMixedSizeTest,
    ::testing::Values(
        MixedSizeCase{"WiderFramesGetBarsAboveAndBelow", 160, 120, 320, 180, 14, 0,
                      "are 320 x 180 pixels and are shown inside the 160 x 120 video with black bars above "
                      "and below, keeping their shape."},
        MixedSizeCase{
            "NarrowerFramesGetBarsLeftAndRight", 320, 180, 160, 120, 0, 40,
            "are 160 x 120 pixels and are shown inside the 320 x 180 video with black bars left and "
            "right, keeping their shape."},
        MixedSizeCase{"FramesOfTheSameShapeFillTheVideo", 160, 120, 320, 240, 0, 0,
                      "are 320 x 240 pixels and are scaled to the 160 x 120 video, keeping their shape."}),
    [](const ::testing::TestParamInfo<MixedSizeCase>& shape) { return std::string(shape.param.name); });

TEST_F(EncodingJobTest, FollowsTheFrameRateAndWritesTheFolderItIsGiven)
{
    // Videos does not exist yet, and no output file is given.
    writeLatestRun(12, 16, 16);
    EncodingSettings s = settings();
    s.framesPerSecond = 4;

    const EncodingOutcome outcome = run(s);

    ASSERT_EQ(outcome.status, EncodingStatus::Finished) << outcome.message;
    // Videos/ did not exist: it is made, and the video gets a name of its time.
    EXPECT_EQ(outcome.video.parent_path(), videos);
    const std::string name = outcome.video.filename().string();
    // 29 characters: "TimeLapse_", a 15-character date and time as in the naming test below, and
    // ".mp4".
    EXPECT_TRUE(name.starts_with("TimeLapse_") && name.ends_with(".mp4") && name.size() == 29) << name;
    const testing::VideoFacts facts = testing::probeVideo(outcome.video);
    EXPECT_EQ(facts.packetCount, 12);
    // 12 frames at 4 fps last 3 s.
    EXPECT_NEAR(facts.durationSeconds, 3.0, 0.01);
    EXPECT_DOUBLE_EQ(facts.framesPerSecond, 4.0);
}

TEST_F(EncodingJobTest, NeverOverwritesAnEarlierVideo)
{
    writeLatestRun(6, 16, 16);
    std::filesystem::create_directory(videos);
    // Take every name the job could make up in the next seconds.
    const auto now = std::chrono::system_clock::now();
    std::vector<std::filesystem::path> earlier;
    // Names from 2 s before now to 10 s after are taken, each holding its own text.
    for (int second = -2; second <= 10; ++second) {
        earlier.push_back(videos / EncodingJob::defaultVideoName(now + second * 1s));
        std::ofstream(earlier.back()) << "earlier video " << second;
    }

    const EncodingOutcome outcome = run(settings());

    ASSERT_EQ(outcome.status, EncodingStatus::Finished) << outcome.message;
    // With every name the job could make taken, it ends its name in "_2.mp4" rather than reusing
    // one.
    EXPECT_TRUE(outcome.video.filename().string().ends_with("_2.mp4")) << outcome.video;
    EXPECT_EQ(testing::probeVideo(outcome.video).packetCount, 6);
    for (int second = -2; second <= 10; ++second) {
        // Each earlier file still holds its own text.
        EXPECT_EQ(quintarn::testing::fileText(earlier[second + 2]),
                  "earlier video " + std::to_string(second));
    }
}

TEST_F(EncodingJobTest, RefusesToReplaceAGivenFile)
{
    writeLatestRun(3, 16, 16);
    std::filesystem::create_directory(videos);
    std::ofstream(videos / "mine.mp4") << "the user's own file";
    EncodingSettings s = settings();
    s.outputFile = videos / "mine.mp4";

    const EncodingOutcome outcome = run(s);

    EXPECT_EQ(outcome.status, EncodingStatus::Failed);
    EXPECT_EQ(outcome.exitCode(), 1);
    // The given file is refused before anything is written. It keeps its content, and no other
    // file appears beside it.
    EXPECT_EQ(outcome.message, "cannot write " + (videos / "mine.mp4").string() +
                                   ": a file of that name exists, and Reelkiln never replaces one");
    EXPECT_EQ(quintarn::testing::fileText(videos / "mine.mp4"), "the user's own file");
    EXPECT_EQ(namesIn(videos), std::vector<std::string>{"mine.mp4"});
}

TEST_F(EncodingJobTest, AFolderWithoutFramesGivesNoVideo)
{
    const EncodingOutcome outcome = run(settings());
    // Without frames the status is NoFrames with exit code 3, and no Videos folder is made.
    EXPECT_EQ(outcome.status, EncodingStatus::NoFrames);
    EXPECT_EQ(outcome.exitCode(), 3);
    EXPECT_EQ(outcome.message, "no frames found in " + images.string() + ": TimeLapse_001.BMP is missing");
    EXPECT_FALSE(std::filesystem::exists(videos));
}

// Failures after the unfinished file was begun, and before: none leaves anything behind.
struct FailureCase {
    const char* name;
    // arrange changes the settings and may create files in the test folder. The snapshot in the
    // test is taken after it, so those files count as already there.
    std::function<void(EncodingSettings&, const std::filesystem::path& folder)> arrange;
    const char* expectedMessageStart;
};

// Tests are named after their case; gtest shows the name instead of the bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class EncodingJobFailureTest : public EncodingJobTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(EncodingJobFailureTest, LeavesNothingBehind)
{
    writeLatestRun(8, 16, 16);
    EncodingSettings s = settings();
    GetParam().arrange(s, folder.path());
    const auto before = namesIn(folder.path());

    const EncodingOutcome outcome = run(s);

    EXPECT_EQ(outcome.status, EncodingStatus::Failed);
    EXPECT_EQ(outcome.exitCode(), 1);
    EXPECT_EQ(outcome.message.rfind(GetParam().expectedMessageStart, 0), 0u) << outcome.message;
    // The folder holds the same names as before, so nothing unfinished was left behind.
    EXPECT_EQ(namesIn(folder.path()), before);
    EXPECT_TRUE(namesIn(videos).empty());
}

// A given output file's folder is not created, while the default folder is, so a folder named
// under a plain file cannot be made. The bad preset case runs with a Videos folder in place. In
// the last case all eight frames are plain text.
INSTANTIATE_TEST_SUITE_P(
    Failures, EncodingJobFailureTest,
    ::testing::Values(FailureCase{"outputFolderMissing",
                                  [](EncodingSettings& s, const std::filesystem::path& f) {
                                      s.outputFile = f / "gone" / "v.mp4";
                                  },
                                  "cannot write "},
                      FailureCase{"defaultFolderBlockedByAFile",
                                  [](EncodingSettings& s, const std::filesystem::path& f) {
                                      std::ofstream(f / "blocker") << "x";
                                      s.defaultOutputFolder = f / "blocker" / "Videos";
                                  },
                                  "cannot write "},
                      FailureCase{"encoderRefusesItsSettings",
                                  [](EncodingSettings& s, const std::filesystem::path& f) {
                                      std::filesystem::create_directory(f / "Videos");
                                      s.preset = "no-such-preset";
                                  },
                                  "cannot start the H.264 encoder"},
                      FailureCase{"noFrameReadable",
                                  [](EncodingSettings& s, const std::filesystem::path& f) {
                                      for (int number = 1; number <= 8; ++number) {
                                          std::ofstream(f / "Images" / FrameSelector::frameFileName(number))
                                              << "not a bitmap";
                                      }
                                      s.outputFile = f / "v.mp4";
                                  },
                                  "none of the 8 frames in "}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(EncodingJobTest, ACancelledVideoLeavesNothingBehind)
{
    writeLatestRun(30, 16, 16);
    spoilFrame(12);
    std::filesystem::create_directory(videos);
    // Cancel in the middle, when the unfinished file already holds frames.
    observer.onNotice = [this](const std::string& notice) {
        // The stop is requested from the notice about frame 12, by which point the unfinished file
        // already holds earlier frames.
        if (notice.find("TimeLapse_012.BMP") != std::string::npos) {
            stop.request_stop();
        }
    };

    const EncodingOutcome outcome = run(settings());

    EXPECT_EQ(outcome.status, EncodingStatus::Cancelled);
    // A cancel gives exit code 130, and the unfinished file is removed.
    EXPECT_EQ(outcome.exitCode(), 130);
    EXPECT_TRUE(namesIn(videos).empty());
}

// At the medium preset the encoder looks 40 frames ahead, so a run this short is encoded only once
// all its pictures are in: a cancel must still reach that part, and its progress be shown.
TEST_F(EncodingJobTest, ACancelWhileTheEncoderWorksThroughItsLookAheadLeavesNothingBehind)
{
    writeLatestRun(30, 16, 16);
    std::filesystem::create_directory(videos);
    EncodingSettings s = settings();
    s.preset = "medium";
    observer.onProgress = [this](const EncodingProgress& progress) {
        // The stop is requested at the first progress report that counts a frame.
        if (progress.frameNumber > 0) {
            stop.request_stop();
        }
    };

    const EncodingOutcome outcome = run(s);

    EXPECT_EQ(outcome.status, EncodingStatus::Cancelled);
    EXPECT_TRUE(namesIn(videos).empty());
    ASSERT_FALSE(observer.progressReports.empty());
    // The last report stays below 30, so the job stopped without encoding every held-back picture.
    EXPECT_LT(observer.progressReports.back().frameNumber, 30) << "every frame held back was encoded first";
}

TEST_F(EncodingJobTest, UnreadableFirstFramesShowTheFirstReadableOne)
{
    writeLatestRun(6, 16, 16);
    spoilFrame(1);
    spoilFrame(2);
    EncodingSettings s = settings();
    s.outputFile = folder.path() / "v.mp4";

    const EncodingOutcome outcome = run(s);

    ASSERT_EQ(outcome.status, EncodingStatus::Finished) << outcome.message;
    const testing::VideoFacts facts = testing::probeVideo(outcome.video);
    EXPECT_EQ(facts.width, 16);
    // Frames 1 and 2 take the picture of frame 3, the first readable frame, which also sets the
    // video's 16-pixel width.
    expectFrameLevels(facts, {3, 3, 3, 4, 5, 6});
    EXPECT_TRUE(observer.hasNoticeWith({"TimeLapse_001.BMP", "shown as TimeLapse_003.BMP"}));
    EXPECT_TRUE(observer.hasNoticeWith({"TimeLapse_002.BMP", "shown as TimeLapse_003.BMP"}));
}

TEST_F(EncodingJobTest, ALongStretchOfUnreadableFramesRepeatsTheLastGoodOne)
{
    // More unreadable frames in a row than the pipeline has slots for one worker.
    writeLatestRun(12, 16, 16);
    for (int number = 3; number <= 10; ++number) {
        spoilFrame(number);
    }
    EncodingSettings s = settings();
    s.outputFile = folder.path() / "v.mp4";
    // One worker gives the fewest pipeline slots, so eight spoiled frames in a row are more than
    // it holds.
    s.workerThreads = 1;

    const EncodingOutcome outcome = run(s);

    ASSERT_EQ(outcome.status, EncodingStatus::Finished) << outcome.message;
    // Frames 3 to 10 repeat frame 2, the last good frame before them.
    expectFrameLevels(testing::probeVideo(outcome.video), {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 11, 12});
    // One notice for each spoiled frame.
    EXPECT_EQ(observer.notices.size(), 8u);
}

TEST(EncodingJobNamingTest, NamesVideosByTheirLocalTime)
{
    std::tm local{};
    local.tm_year = 2025 - 1900;
    // tm_mon counts from 0, so 2 is March.
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 3;
    // -1 lets mktime work out whether daylight saving applies, so the time stays as given in local
    // time.
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    // The name is TimeLapse_, then the local date as YYYYMMDD, a dash, and the time as HHMMSS.
    EXPECT_EQ(EncodingJob::defaultVideoName(when), "TimeLapse_20250307-090503.mp4");
}

}  // namespace
}  // namespace quintarn::reelkiln
