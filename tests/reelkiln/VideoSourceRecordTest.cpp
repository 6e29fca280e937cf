/*
 * Tests VideoSourceRecord, the note of which frames a video was made from. Each test runs an
 * EncodingJob over six grey frames whose modification times the fixture sets, then reads the
 * record from the video. A second run over the same frames reports the earlier video as already
 * made, and each parameterised change to the frames or the settings makes a second video. A file
 * with no record, or no file at all, reads as no record.
 */
#include "reelkiln/VideoSourceRecord.h"

#include "RecordingEncodingObserver.h"
#include "TestBitmap.h"
#include "reelkiln/EncodingJob.h"
#include "reelkiln/FrameSelector.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace quintarn::reelkiln {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted, so the tests can compare whole lists of file names.
    std::sort(names.begin(), names.end());
    return names;
}

// A program folder whose Images/ holds a run of six frames, 5 s apart.
class VideoSourceRecordTest : public ::testing::Test {
protected:
    VideoSourceRecordTest()
    {
        std::filesystem::create_directory(images);
        for (int number = 1; number <= 6; ++number) {
            // Frames 1 to 6 get times runStart, +5 s, and so on to +25 s; the grey levels are 20
            // to 120.
            writeFrame(number, runStart + (number - 1) * 5s);
        }
    }

    void writeFrame(int number, std::chrono::system_clock::time_point when)
    {
        const auto path = images / FrameSelector::frameFileName(number);
        testing::TestBitmap::grey(16, 16, static_cast<std::uint8_t>(20 * number)).write(path);
        // The time is set after writing, since writing the file sets it to now.
        testing::setModificationTime(path, when);
    }

    EncodingSettings settings() const
    {
        EncodingSettings s;
        s.inputFolder = images;
        s.defaultOutputFolder = videos;
        // The fastest preset keeps each encode short.
        s.preset = "ultrafast";
        // Reuse on, so a run whose frames match an earlier video's record can stop at that video.
        s.reuseExistingVideo = true;
        return s;
    }

    EncodingOutcome run(const EncodingSettings& s)
    {
        testing::RecordingEncodingObserver observer;
        // A default stop_token has no stop state, so the job is never asked to stop.
        return EncodingJob(s, observer).run(std::stop_token());
    }

    static std::int64_t nanoseconds(std::chrono::system_clock::time_point when)
    {
        // Times are compared as nanoseconds since the epoch, the form the record's times are
        // checked in.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    }

    quintarn::testing::TemporaryFolder folder;
    const std::filesystem::path images = folder.path() / "Images";
    const std::filesystem::path videos = folder.path() / "Videos";
    // Whole microseconds, which every file system here keeps exactly.
    const std::chrono::system_clock::time_point runStart =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now() - 1h);
};

TEST_F(VideoSourceRecordTest, AVideoSaysWhatItWasMadeFrom)
{
    const EncodingOutcome outcome = run(settings());
    ASSERT_EQ(outcome.status, EncodingStatus::Finished) << outcome.message;

    const auto record = VideoSourceRecord::readFrom(outcome.video);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->firstFrame, "TimeLapse_001.BMP");
    EXPECT_EQ(record->firstFrameTime, nanoseconds(runStart));
    EXPECT_EQ(record->lastFrame, "TimeLapse_006.BMP");
    EXPECT_EQ(record->lastFrameTime, nanoseconds(runStart + 25s));
    EXPECT_EQ(record->frameCount, 6);
    // The settings leave deflickerFrames at its default, which is recorded as 0.
    EXPECT_EQ(record->deflickerFrames, 0);
}

TEST_F(VideoSourceRecordTest, TheSameFramesAgainShowTheVideoMadeBefore)
{
    const EncodingOutcome first = run(settings());
    ASSERT_EQ(first.status, EncodingStatus::Finished) << first.message;

    const EncodingOutcome second = run(settings());

    EXPECT_EQ(second.status, EncodingStatus::AlreadyMade) << second.message;
    // AlreadyMade counts as success, so it exits with code 0.
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.video, first.video);
    // No second file was written.
    EXPECT_EQ(namesIn(videos), std::vector<std::string>{first.video.filename().string()});
}

// Writes frame `number` at a time after the run's first frame.
using FrameWriter = std::function<void(int number, std::chrono::seconds afterRunStart)>;

// What differs from the first video's making; each makes a second video.
struct ChangeCase {
    const char* name;
    std::function<void(const FrameWriter&, EncodingSettings&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class VideoSourceChangeTest : public VideoSourceRecordTest,
                              public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(VideoSourceChangeTest, MakesANewVideo)
{
    const EncodingOutcome first = run(settings());
    ASSERT_EQ(first.status, EncodingStatus::Finished) << first.message;
    EncodingSettings s = settings();
    // The writer puts a frame at runStart plus the given seconds, so each case changes frames
    // through the fixture.
    GetParam().change(
        [this](int number, std::chrono::seconds after) { writeFrame(number, runStart + after); }, s);

    const EncodingOutcome second = run(s);

    ASSERT_EQ(second.status, EncodingStatus::Finished) << second.message;
    EXPECT_NE(second.video, first.video);
    // The first video stays beside the new one.
    EXPECT_EQ(namesIn(videos).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VideoSourceChangeTest,
    ::testing::Values(
        ChangeCase{"theRunWentOn", [](const FrameWriter& write, EncodingSettings&) { write(7, 30s); }},
        ChangeCase{"aNewRunOfAsManyFrames",
                   [](const FrameWriter& write, EncodingSettings&) {
                       for (int number = 1; number <= 6; ++number) {
                           // Rewrites frames 1 to 6 at 65 s to 90 s after runStart: the same names
                           // and count, but later times.
                           write(number, 60s + number * 5s);
                       }
                   }},
        ChangeCase{"flickerSmoothed", [](const FrameWriter&, EncodingSettings& s) { s.deflickerFrames = 5; }},
        ChangeCase{"askedToMakeItAgain",
                   [](const FrameWriter&, EncodingSettings& s) { s.reuseExistingVideo = false; }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(VideoSourceRecordTest, FilesWithoutARecordAreNoMatch)
{
    std::filesystem::create_directory(videos);
    // An .mp4 name with no record inside it.
    std::ofstream(videos / "notes.mp4") << "not a video";
    EXPECT_FALSE(VideoSourceRecord::readFrom(videos / "notes.mp4"));
    EXPECT_FALSE(VideoSourceRecord::readFrom(videos / "gone.mp4"));

    // A record-less file in the output folder does not stop the job from making a new video.
    const EncodingOutcome outcome = run(settings());
    EXPECT_EQ(outcome.status, EncodingStatus::Finished) << outcome.message;
}

}  // namespace
}  // namespace quintarn::reelkiln
