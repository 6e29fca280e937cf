// The capture control: captures into the capture file.

#include "CaptureControlFixture.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/gst/TestPatternControls.h"
#include "capture/gst/TestToneDevice.h"
#include "support/TemporaryFolder.h"

#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <mutex>
#include <ostream>
#include <set>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace quintarn {
namespace {

// Runs ffprobe on one stream and prints the chosen entries as bare CSV with a trailing newline.
// -count_frames makes nb_read_frames the number of frames actually read, not a header value. A
// marker string stands in on failure, so the comparison fails with readable output.
std::string probeStream(const std::string& path, const char* stream = "v:0",
                        const char* entries = "stream=codec_name,width,height,nb_read_frames")
{
    const auto output = testing::runProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                             stream, "-show_entries", entries, "-of", "csv=p=0", path});
    return output ? *output : "<ffprobe failed>";
}

// The window's part during a capture: after `frames` recorded pictures it clicks the preview.
void stopAfterFrames(RecordingEvents& events, GstCaptureControl& control, int frames)
{
    // The deadline stops the capture even when fewer than `frames` buffers ever arrive, so a
    // stalled capture ends the test instead of hanging in StartCapture.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // events and control are captured by reference and must outlive the capture. Once the count is
    // reached, StopCapture may be called on more than one yield.
    events.onYield = [&events, &control, frames, deadline] {
        if (events.videoBuffers >= frames || std::chrono::steady_clock::now() > deadline) {
            control.StopCapture();
        }
    };
}

// Records at least 45 pattern frames, saves a still while recording, and then checks the file with
// ffprobe and by copying it.
TEST_F(CaptureControlTest, CaptureRecordsMotionJpegAviAndCopiesIt)
{
    auto control = makeTestPatternControl();
    const std::string copy = (temp.path() / "Saved Video.avi").string();
    EXPECT_THROW(control->SaveCaptureFileAs(copy), CaptureError) << "nothing captured yet";

    bool savedDuringCapture = false;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The hook saves the still once, at five buffers, and stops the capture at 45 buffers or at
    // the deadline.
    events.onYield = [&] {
        // A time-lapse tick that falls due during the capture saves its frame.
        if (!savedDuringCapture && events.videoBuffers >= 5) {
            control->SaveFrameDIB(framePath(1));
            savedDuringCapture = true;
        }
        if (events.videoBuffers >= 45 || std::chrono::steady_clock::now() > deadline) {
            control->StopCapture();
        }
    };
    control->StartCapture();

    EXPECT_TRUE(events.hasStatus(CaptureStatusCode::kCaptureStarted));
    EXPECT_TRUE(events.hasStatus(CaptureStatusCode::kCaptureEnded));
    EXPECT_GT(events.yields, 10);
    ASSERT_TRUE(savedDuringCapture);
    const auto frame = testing::summarizeBmp(framePath(1));
    EXPECT_EQ(frame.width, kPatternWidth);
    EXPECT_EQ(frame.bitsPerPixel, 24);
    EXPECT_TRUE(testing::bmpContainsColour(framePath(1), 235, 235, 0, 40)) << "converted from YUY2 correctly";
    EXPECT_TRUE(testing::bmpContainsColour(framePath(1), 0, 0, 235, 40));

    const RecordingStatistics statistics = control->lastCaptureStatistics();
    EXPECT_GE(statistics.framesWritten, 45u);
    // Equal counts mean the writer kept every picture it was offered.
    EXPECT_EQ(statistics.framesWritten, statistics.framesOffered) << "no picture dropped";
    const std::string captureFile = control->captureFilePath();
    // With 45 frames written the expected line is "mjpeg,640,480,45\n", so the file holds exactly
    // the frames the statistics claim.
    EXPECT_EQ(probeStream(captureFile), "mjpeg,640,480," + std::to_string(statistics.framesWritten) + "\n");
    // No hidden temporary file is left beside the finished capture file.
    EXPECT_TRUE(testing::hiddenFilesIn(std::filesystem::path(captureFile).parent_path()).empty());

    {
        // A copy that crosses the file-size limit leaves nothing behind.
        FileSizeLimit limit(20000);
        try {
            // With the size limit set, the copy must fail with the system's "File too large" text,
            // and neither the copy nor a hidden partial file may remain.
            control->SaveCaptureFileAs(copy);
            ADD_FAILURE() << "the copy must fail";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.description(), "Cannot write " + copy + ": File too large");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(testing::hiddenFilesIn(temp.path()).empty());

    // Without the limit the copy matches the capture file byte for byte.
    control->SaveCaptureFileAs(copy);
    EXPECT_EQ(testing::fileBytes(copy), testing::fileBytes(captureFile));
    EXPECT_TRUE(testing::hiddenFilesIn(temp.path()).empty());

    // After the capture the live picture goes on.
    control->SaveFrameDIB(framePath(2));
    EXPECT_EQ(testing::summarizeBmp(framePath(2)).width, kPatternWidth);
    // A target in a folder that does not exist throws rather than creating the folder.
    EXPECT_THROW(control->SaveCaptureFileAs((temp.path() / "missing" / "x.avi").string()), CaptureError);
}

TEST_F(CaptureControlTest, CaptureWithSoundAndAnotherEncoder)
{
    // One pattern camera and one tone device. The camera is set to MJPG 320x240 at 30/1, but the
    // compression answer "uncompressed" makes the video rawvideo in the file. The audio answer of
    // 22050 Hz mono, with audio capture on, yields pcm_s16le,22050,1.
    auto control = makeControl({std::make_shared<TestPatternDevice>()}, {std::make_shared<TestToneDevice>()});
    control->applyFormat({"MJPG", 320, 240, 30, 1});
    dialogs.compressionAnswer = CompressionOptions{"uncompressed", 80};
    control->ShowCompressionDialog();
    dialogs.audioAnswer = AudioOptions{0, 22050, 1};
    control->ShowAudioDialog();
    control->setCaptureAudio(true);
    stopAfterFrames(events, *control, 20);
    control->StartCapture();

    EXPECT_GT(events.waveBuffers, 0);
    const std::string captureFile = control->captureFilePath();
    EXPECT_EQ(probeStream(captureFile, "v:0", "stream=codec_name,width,height"), "rawvideo,320,240\n");
    EXPECT_EQ(probeStream(captureFile, "a:0", "stream=codec_name,sample_rate,channels"),
              "pcm_s16le,22050,1\n");
}

// The preroll question: OK records, Cancel keeps nothing (and leaves an earlier capture alone).
struct PrerollCase {
    // The case's name, used by PrintTo and as the test's suffix.
    const char* name;
    // True answers OK through ProceedCapture; false answers Cancel through AbortCapture.
    bool proceed;
};

// The case's name: without it CTest names the case by the parameter's bytes, pointers that differ
// from build to build.
void PrintTo(const PrerollCase& c, std::ostream* out)
{
    *out << c.name;
}

class PrerollAnswer : public CaptureControlTest, public ::testing::WithParamInterface<PrerollCase> {};

TEST_P(PrerollAnswer, ProceedRecordsAbortKeepsNothing)
{
    auto control = makeTestPatternControl();
    const std::string captureFile = control->captureFilePath();
    std::filesystem::create_directories(std::filesystem::path(captureFile).parent_path());
    {
        // A marker file at the capture path lets the Cancel case prove that an earlier capture
        // stays untouched.
        std::ofstream(captureFile) << "earlier capture";
    }

    // With precise capture control the question comes through onCaptureControl, and the answer is
    // given from inside that hook.
    control->setPreciseCaptureControl(true);
    int buffersAtQuestion = -1;
    events.onCaptureControl = [&] {
        // Expected to be 0, which proves no buffer was recorded before the answer.
        buffersAtQuestion = events.videoBuffers;
        if (GetParam().proceed) {
            control->ProceedCapture();
        } else {
            control->AbortCapture();
        }
    };
    stopAfterFrames(events, *control, 10);
    control->StartCapture();

    EXPECT_EQ(events.captureControls, 1);
    EXPECT_EQ(buffersAtQuestion, 0) << "nothing is recorded before the answer";
    if (GetParam().proceed) {
        EXPECT_TRUE(events.hasStatus(CaptureStatusCode::kCaptureEnded));
        EXPECT_EQ(probeStream(captureFile, "v:0", "stream=codec_name"), "mjpeg\n");
    } else {
        EXPECT_TRUE(events.hasStatus(CaptureStatusCode::kCaptureAborted));
        EXPECT_FALSE(events.hasStatus(CaptureStatusCode::kCaptureStarted));
        // After Cancel the file still holds exactly the earlier marker text.
        const auto bytes = testing::fileBytes(captureFile);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "earlier capture");
    }
    EXPECT_TRUE(testing::hiddenFilesIn(std::filesystem::path(captureFile).parent_path()).empty());
    // After either answer the live picture goes on and a still can still be saved.
    control->SaveFrameDIB(framePath(1));
    EXPECT_TRUE(testing::summarizeBmp(framePath(1)).valid);
}

// The name generator makes the suffixes "Ok" and "Cancel" instead of indexes.
INSTANTIATE_TEST_SUITE_P(Table, PrerollAnswer,
                         ::testing::Values(PrerollCase{"Ok", true}, PrerollCase{"Cancel", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A declined confirmation writes no file and never yields. The path asked about is the capture
// file's, and answering yes on a second start records.
TEST_F(CaptureControlTest, ConfirmCaptureAsksFirst)
{
    auto control = makeTestPatternControl();
    control->setConfirmCapture(true);
    dialogs.confirmAnswer = false;
    control->StartCapture();
    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(dialogs.confirmations[0], control->captureFilePath());
    EXPECT_FALSE(std::filesystem::exists(control->captureFilePath()));
    EXPECT_EQ(events.yields, 0);

    dialogs.confirmAnswer = true;
    stopAfterFrames(events, *control, 5);
    control->StartCapture();
    EXPECT_EQ(dialogs.confirmations.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(control->captureFilePath()));
}

// Each yield tries three nested calls; a call either throws CaptureError or must leave the control
// unchanged. The hook may run more than once, so the count is only checked to be a multiple of
// three and at least three. The unchanged driver index and width show the calls that did not throw
// had no effect.
TEST_F(CaptureControlTest, NestedCallsDuringACaptureAreRefusedOrHarmless)
{
    auto control =
        makeControl({std::make_shared<TestPatternDevice>(), std::make_shared<TestPatternDevice>()});
    int refused = 0;
    events.onYield = [&] {
        for (auto attempt : std::initializer_list<std::function<void()>>{
                 [&] { control->StartCapture(); }, [&] { control->setDriverIndex(1); },
                 [&] {
                     control->applyFormat({"YUY2", 320, 240, 30, 1});
                 }}) {
            try {
                attempt();
            } catch (const CaptureError&) {
                ++refused;
            }
        }
        control->StopCapture();
    };
    control->StartCapture();
    EXPECT_EQ(refused % 3, 0);
    EXPECT_GE(refused, 3);
    EXPECT_EQ(control->DriverIndex(), 0);
    EXPECT_EQ(control->currentFormat().width, kPatternWidth);
}

// The scripted camera posts a read error after 15 buffers. StartCapture must throw the early-end
// text, yet the file keeps every frame written before the loss.
TEST_F(CaptureControlTest, DeviceLostDuringACaptureKeepsWhatWasRecorded)
{
    auto camera = std::make_shared<ScriptedDevice>("USB Camera");
    auto control = makeControl({camera});
    bool unplugged = false;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    events.onYield = [&] {
        if (!unplugged && events.videoBuffers >= 15) {
            camera->postReadError();
            unplugged = true;
        }
        // The deadline is the only stop here, for a capture that does not end on the posted error.
        if (std::chrono::steady_clock::now() > deadline) {
            control->StopCapture();
        }
    };
    try {
        control->StartCapture();
        ADD_FAILURE() << "a capture cut short by the device reports it";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(),
                  "The capture ended early: The camera USB Camera was disconnected "
                  "(Could not read from resource.); the video up to that moment was kept");
    }
    ASSERT_FALSE(events.errors.empty());
    EXPECT_EQ(events.errors[0].text,
              "The camera USB Camera was disconnected (Could not read from resource.)");
    const std::string probed =
        probeStream(control->captureFilePath(), "v:0", "stream=codec_name,nb_read_frames");
    // ffprobe's frame count equals framesWritten, so the file was closed properly and every
    // written frame can be read.
    EXPECT_EQ(probed, "mjpeg," + std::to_string(control->lastCaptureStatistics().framesWritten) + "\n");
    EXPECT_GE(control->lastCaptureStatistics().framesWritten, 15u);
}

}  // namespace
}  // namespace quintarn
