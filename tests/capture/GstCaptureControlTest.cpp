/*
 * Exercises GstCaptureControl against live GStreamer pipelines: a built-in test pattern, scripted
 * devices built from launch lines, and a test tone, listed through a catalog the fixture fills.
 * The fixture wires each control to a recording event sink, a counting preview sink and scripted
 * dialogs, and the control connects to the first listed device. Tests check the files it writes,
 * read back by support helpers and by identify and ffprobe, and what the sinks collected. Capture
 * tests steer recording from the onYield hook, which calls StopCapture before a deadline so
 * StartCapture returns; two guards provoke write failures.
 */
#include "capture/GstCaptureControl.h"

#include "CaptureTestSupport.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/TestPatternControls.h"
#include "capture/TestToneDevice.h"
#include "support/TemporaryFolder.h"

#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <mutex>
#include <set>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace quintarn {
namespace {

using namespace std::chrono_literals;
using testing::CountingPreviewSink;
using testing::ListCatalog;
using testing::RecordingEvents;
using testing::ScriptedDevice;
using testing::ScriptedDialogs;

// The control keeps raw pointers to events, preview and dialogs, so it must not outlive the
// fixture; each test's control is a local destroyed before these members.
class CaptureControlTest : public ::testing::Test {
protected:
    // GStreamer must be initialised before any element or device is made; later gst_init calls
    // after the first return at once.
    void SetUp() override { gst_init(nullptr, nullptr); }

    // A control over `devices`, wired to the recording sinks, connected to the first device.
    std::unique_ptr<GstCaptureControl> makeControl(std::vector<std::shared_ptr<CaptureDevice>> devices,
                                                   std::vector<std::shared_ptr<AudioDevice>> audio = {})
    {
        // Kept in a member so a test can build a second control over the same devices, as the
        // source dialog test does.
        catalog = std::make_shared<ListCatalog>();
        catalog->video = std::move(devices);
        catalog->audio = std::move(audio);
        GstCaptureControlOptions options;
        // Read only at this moment: a test that wants a shorter timeout must change
        // connectTimeoutMs before calling makeControl, as DriverFallBack does.
        options.connectTimeoutMs = connectTimeoutMs;
        options.catalog = catalog;
        // Frames go straight into the temporary folder while the capture file sits in its
        // "capture" subfolder, so each folder can be checked for leftovers on its own.
        options.captureFilePath = (temp.path() / "capture" / "Capture.avi").string();
        auto control = std::make_unique<GstCaptureControl>(options);
        control->setEventSink(&events);
        control->setPreviewSink(&preview);
        control->setDialogPort(&dialogs);
        return control;
    }

    std::unique_ptr<GstCaptureControl> makeTestPatternControl()
    {
        return makeControl({std::make_shared<TestPatternDevice>()});
    }

    // Three-digit numbering: framePath(1) is <temp>/TimeLapse_001.BMP.
    std::string framePath(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "TimeLapse_%03d.BMP", number);
        return (temp.path() / name).string();
    }

    // Milliseconds a connection may take; DriverFallBack lowers it to 1000, which its NoPicture
    // case expects to read as "within 1 s".
    int connectTimeoutMs = 8000;
    testing::TemporaryFolder temp;
    std::shared_ptr<ListCatalog> catalog;
    RecordingEvents events;
    CountingPreviewSink preview;
    ScriptedDialogs dialogs;
};

TEST_F(CaptureControlTest, SavedTestPatternFramesOpenInOtherProgramsAndMove)
{
    auto control = makeTestPatternControl();
    ASSERT_EQ(control->DriverIndex(), 0);
    // The first save happens at once; the loop below overwrites frame 2 until its bytes differ
    // from frame 1 or five seconds pass, because two saves within one frame interval can return
    // the same picture.
    control->SaveFrameDIB(framePath(1));
    // One frame interval later the ball has moved on.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::vector<std::uint8_t> first = testing::readBytes(framePath(1));
    std::vector<std::uint8_t> second;
    do {
        control->SaveFrameDIB(framePath(2));
        second = testing::readBytes(framePath(2));
    } while (second == first && std::chrono::steady_clock::now() < deadline);

    EXPECT_NE(first, second) << "two frames of the moving pattern differ";
    for (int number : {1, 2}) {
        // Each file is read back by outside programs as well; runProgram yields no value when the
        // program cannot be run or fails.
        const auto identify = testing::runProgram({"identify", "-format", "%w %h %m", framePath(number)});
        ASSERT_TRUE(identify.has_value()) << "ImageMagick cannot read " << framePath(number);
        EXPECT_EQ(*identify, "640 480 BMP3");  // BMP3: the 40-byte info header
        const auto probe =
            testing::runProgram({"ffprobe", "-v", "error", "-show_entries", "stream=width,height,pix_fmt",
                                 "-of", "csv=p=0", framePath(number)});
        ASSERT_TRUE(probe.has_value());
        EXPECT_EQ(*probe, "640,480,bgr24\n");
    }
    // Neither save may leave a hidden file behind in the folder.
    EXPECT_TRUE(testing::hiddenFilesIn(temp.path()).empty());
}

// Makes a folder unwritable for the rest of the test, also for root (which ignores permission
// bits): the immutable attribute then, permission bits otherwise. Returns the expected cause.
class ReadOnlyFolder {
public:
    // For root the folder stays open so the destructor can clear the immutable flag again; if
    // opening or either ioctl fails, cause_ stays empty and callers skip their check.
    explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder)
    {
        if (geteuid() == 0) {
            fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            int flags = 0;
            if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                if (ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0) {
                    cause_ = "Operation not permitted";
                }
            }
        } else {
            // The folder's mode becomes owner read and search only, so listing still works but
            // creating a file fails.
            std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
            cause_ = "Permission denied";
        }
    }
    // Only the root path holds a descriptor; clearing the flag lets the test's last save write
    // into the folder again.
    ~ReadOnlyFolder()
    {
        if (fd_ >= 0) {
            int flags = 0;
            if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd_);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // Empty when the folder could not be made read-only here.
    const std::string& cause() const { return cause_; }

private:
    std::filesystem::path folder_;
    int fd_ = -1;
    std::string cause_;
};

// Lowers the file-size limit of the process for the life of the guard.
class FileSizeLimit {
public:
    // Only the soft limit is lowered and the hard limit kept, so the destructor can raise the soft
    // limit back without privileges; writes past it fail with "File too large".
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &previous_);
        const rlimit lowered{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // Both limits as they were, restored whole by the destructor.
    rlimit previous_{};
};

TEST_F(CaptureControlTest, FailedSavesNamePathAndCauseAndLeaveNothingBehind)
{
    auto control = makeTestPatternControl();
    const auto images = temp.path() / "Images";

    // Missing folder.
    const std::string missing = (images / "TimeLapse_001.BMP").string();
    // A missing parent folder gives "Cannot write <path>: " followed by the system's error text.
    try {
        control->SaveFrameDIB(missing);
        ADD_FAILURE() << "saving into a missing folder must fail";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(), "Cannot write " + missing + ": No such file or directory");
    }

    std::filesystem::create_directory(images);
    const std::string frame = (images / "TimeLapse_002.BMP").string();
    {
        // A file-size limit that the 921,654-byte file crosses halfway.
        FileSizeLimit limit(300000);
        // The write fails partway through the file, so the emptiness check after this block shows
        // the save removed what it had already written.
        try {
            control->SaveFrameDIB(frame);
            ADD_FAILURE() << "a write over the file-size limit must fail";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.description(), "Cannot write " + frame + ": File too large");
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(images)) << "no partial file may remain";

    {
        ReadOnlyFolder readOnly(images);
        // An empty cause means the folder could not be made read-only here, and this part is
        // skipped.
        if (!readOnly.cause().empty()) {
            try {
                control->SaveFrameDIB(frame);
                ADD_FAILURE() << "saving into a read-only folder must fail";
            } catch (const CaptureError& error) {
                EXPECT_EQ(error.description(), "Cannot write " + frame + ": " + readOnly.cause());
            }
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(images));

    // Afterwards the same control saves normally.
    control->SaveFrameDIB(frame);
    // The save above ran after both guards ended: the three failures left the control able to
    // write into the same folder and path.
    EXPECT_EQ(testing::summarizeBmp(frame).width, 640);
}

TEST_F(CaptureControlTest, WithoutDevicesReadsAnswerAndOperationsFailWithDescriptions)
{
    auto control = makeControl({});
    // With no device the reads still answer, with index -1, a 160 x 120 area and no dialogs or
    // audio, while every operation below throws CaptureError.
    EXPECT_EQ(control->DriverCount(), 0);
    EXPECT_EQ(control->DriverIndex(), -1);
    EXPECT_EQ(control->InfoText(), "No video capture device");
    EXPECT_FALSE(control->HasSourceDialog());
    EXPECT_FALSE(control->HasFormatDialog());
    EXPECT_FALSE(control->HasDisplayDialog());
    EXPECT_FALSE(control->HasAudio());
    EXPECT_EQ(control->Width(), 160);
    EXPECT_EQ(control->Height(), 120);

    const std::string frame = framePath(1);
    try {
        control->SaveFrameDIB(frame);
        ADD_FAILURE();
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(),
                  "Cannot save a frame to " + frame + ": there is no video capture device");
    }
    EXPECT_THROW(control->StartCapture(), CaptureError);
    EXPECT_THROW(control->ShowSourceDialog(), CaptureError);
    EXPECT_THROW(control->ShowFormatDialog(), CaptureError);
    EXPECT_THROW(control->setDriverIndex(0), CaptureError);
    EXPECT_THROW(control->DriverName(0), CaptureError);
    try {
        // Copying the capture file is refused before any capture, and the refusal creates nothing
        // at the target.
        control->SaveCaptureFileAs((temp.path() / "copy.avi").string());
        ADD_FAILURE();
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(), "There is no captured video to save yet: capture a video first");
    }
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "copy.avi"));
}

TEST_F(CaptureControlTest, ConnectedTestPatternDescribesItself)
{
    auto control = makeTestPatternControl();
    EXPECT_EQ(control->DriverCount(), 1);
    EXPECT_EQ(control->DriverName(0), "Test Pattern");
    // The info text reads "<name> (<kind>): <pixel format> <width> x <height>, <rate> fps"; the
    // test pattern opens on YUY2 640 x 480 at 30.
    EXPECT_EQ(control->InfoText(), "Test Pattern (built-in): YUY2 640 x 480, 30 fps");
    EXPECT_TRUE(control->HasSourceDialog());
    EXPECT_TRUE(control->HasFormatDialog());
    EXPECT_TRUE(control->HasDisplayDialog());
    EXPECT_FALSE(control->HasAudio());
    // AutoSize (on by default) makes the preview area the video's size.
    EXPECT_TRUE(control->AutoSize());
    EXPECT_EQ(control->Width(), 640);
    EXPECT_EQ(control->Height(), 480);
}

// A catalog that holds its lists back until it is opened.
class GatedCatalog : public ListCatalog {
public:
    // Sets the flag under the lock and wakes every waiter after releasing it; since waiters test
    // the flag, calling open before anyone waits works just as well.
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            opened_ = true;
        }
        openedChanged_.notify_all();
    }
    // Both lists block the calling thread until open() has run, then answer as a plain ListCatalog
    // would.
    std::vector<std::shared_ptr<CaptureDevice>> videoDevices() override
    {
        waitUntilOpen();
        return ListCatalog::videoDevices();
    }
    std::vector<std::shared_ptr<AudioDevice>> audioDevices() override
    {
        waitUntilOpen();
        return ListCatalog::audioDevices();
    }

private:
    void waitUntilOpen()
    {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wakeups and an open() that ran before this wait began.
        openedChanged_.wait(lock, [&] { return opened_; });
    }
    std::mutex mutex_;
    std::condition_variable openedChanged_;
    bool opened_ = false;
};

TEST_F(CaptureControlTest, StartsUpBesideItsCallerAndAnswersOnceReady)
{
    auto gated = std::make_shared<GatedCatalog>();
    gated->video = {std::make_shared<TestPatternDevice>()};
    gated->audio = {std::make_shared<TestToneDevice>()};
    // Should the constructor wait for the device lists, this opens them after a while, and says so.
    std::mutex mutex;
    std::condition_variable constructedChanged;
    bool constructed = false;
    bool constructorWaited = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        // wait_for with a predicate returns false only when ten seconds pass with constructed
        // still false; the gate is then opened so a blocked constructor can finish instead of
        // hanging the test.
        if (!constructedChanged.wait_for(lock, 10s, [&] { return constructed; })) {
            constructorWaited = true;
            gated->open();
        }
    });
    GstCaptureControlOptions options;
    options.catalog = gated;
    options.captureFilePath = (temp.path() / "Capture.avi").string();
    GstCaptureControl control(options);
    {
        std::lock_guard lock(mutex);
        constructed = true;
    }
    constructedChanged.notify_all();
    watchdog.join();
    EXPECT_FALSE(constructorWaited) << "the constructor waited for the device lists";

    // Opening the gate now lets the pending start-up list one video and one audio device.
    gated->open();
    // Every answer waits for the start-up, and is the one a finished start-up gives.
    EXPECT_EQ(control.DriverCount(), 1);
    EXPECT_EQ(control.DriverIndex(), 0);
    EXPECT_TRUE(control.HasSourceDialog());
    EXPECT_TRUE(control.HasAudio());
    EXPECT_EQ(control.Width(), 640);
    control.SaveFrameDIB(framePath(1));
    EXPECT_EQ(testing::summarizeBmp(framePath(1)).width, 640);
}

TEST_F(CaptureControlTest, GoesAwayCleanlyWhileStillStartingUp)
{
    // Three rounds, each destroying the control right after construction, so destruction meets the
    // start-up at different points; the test passes when none hangs or crashes.
    for (int round = 0; round < 3; ++round) {
        auto catalog = std::make_shared<ListCatalog>();
        catalog->video = {std::make_shared<TestPatternDevice>()};
        GstCaptureControlOptions options;
        options.catalog = catalog;
        options.captureFilePath = (temp.path() / "Capture.avi").string();
        auto control = std::make_unique<GstCaptureControl>(options);
        control.reset();  // the start-up may be anywhere: listing, building, waiting for a picture
    }
}

// Devices whose element fails: V4L2 nodes that cannot be opened or are no camera, and a device
// that starts but never delivers a picture.
struct FailingDeviceCase {
    // name becomes the test name's suffix, launch is the gst-launch line the broken device builds
    // its element from, and expectedMessage is text its error must contain.
    const char* name;
    const char* launch;
    const char* expectedMessage;
};

class DriverFallBack : public CaptureControlTest, public ::testing::WithParamInterface<FailingDeviceCase> {};

TEST_P(DriverFallBack, FailedSwitchKeepsThePreviousDeviceWorking)
{
    const FailingDeviceCase c = GetParam();
    // Set before makeControl reads it, so the NoPicture case gives up after one second.
    connectTimeoutMs = 1000;
    auto working = std::make_shared<ScriptedDevice>("Working Camera");
    auto failing = std::make_shared<ScriptedDevice>("Broken Camera", c.launch);
    auto other = std::make_shared<ScriptedDevice>("Other Camera");
    auto control = makeControl({working, failing, other});
    ASSERT_EQ(control->DriverIndex(), 0);

    try {
        // The error names the device in "Could not connect to Broken Camera: " and carries the
        // element's own message after it.
        control->setDriverIndex(1);
        ADD_FAILURE() << "connecting to the broken device must fail";
    } catch (const CaptureError& error) {
        EXPECT_NE(error.description().find("Could not connect to Broken Camera: "), std::string::npos)
            << error.description();
        EXPECT_NE(error.description().find(c.expectedMessage), std::string::npos) << error.description();
    }
    // Exactly one error event with a non-zero code; the control stays on device 0 with its old
    // info text and can still save.
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_NE(events.errors[0].text.find(c.expectedMessage), std::string::npos) << events.errors[0].text;
    EXPECT_NE(events.errors[0].code, 0);
    EXPECT_EQ(control->DriverIndex(), 0);
    EXPECT_EQ(control->InfoText(), "Working Camera (scripted): YUY2 640 x 480, 30 fps");
    control->SaveFrameDIB(framePath(1));
    EXPECT_EQ(testing::summarizeBmp(framePath(1)).width, 640);

    // Another device still connects after the failure, and the kConnected status shows it did.
    control->setDriverIndex(2);
    EXPECT_EQ(control->DriverIndex(), 2);
    EXPECT_TRUE(events.hasStatus(CaptureStatusCode::kConnected));
    control->SaveFrameDIB(framePath(2));
    EXPECT_TRUE(testing::summarizeBmp(framePath(2)).valid);
    // No late report from the failed attempt arrives afterwards.
    testing::pumpMainContextUntil([] { return false; }, 100ms);
    EXPECT_EQ(events.errors.size(), 1u);
}

// The three failures: a device node that does not exist, /dev/null which is no camera, and a live
// source whose valve drops every buffer so no picture ever arrives.
INSTANTIATE_TEST_SUITE_P(
    Table, DriverFallBack,
    ::testing::Values(FailingDeviceCase{"MissingNode", "v4l2src device=/dev/quintarn-missing-camera",
                                        "/dev/quintarn-missing-camera"},
                      FailingDeviceCase{"NotACamera", "v4l2src device=/dev/null",
                                        "Error getting capabilities for device '/dev/null'"},
                      FailingDeviceCase{"NoPicture", "videotestsrc is-live=true ! valve drop=true",
                                        "No picture from Broken Camera within 1 s"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(CaptureControlTest, ChoosingTheConnectedDriverAgainChangesNothing)
{
    auto control = makeTestPatternControl();
    const auto statusesBefore = events.statuses.size();
    // Choosing the connected index again adds no status event; an index past the list throws and
    // keeps device 0.
    control->setDriverIndex(0);
    EXPECT_EQ(control->DriverIndex(), 0);
    EXPECT_EQ(events.statuses.size(), statusesBefore);
    EXPECT_THROW(control->setDriverIndex(5), CaptureError);
    EXPECT_EQ(control->DriverIndex(), 0);
}

// Each pixel format the device can deliver ends as a 24-bit BMP of the chosen size.
struct FormatCase {
    const char* pixelFormat;
    int width;
    int height;
};

class FormatChange : public CaptureControlTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatChange, NextSavedFrameHasTheNewSize)
{
    const FormatCase c = GetParam();
    auto control = makeTestPatternControl();
    // Bars that stand still, so each colour's place is known.
    dialogs.onSourceDialog = [](DeviceControlSet& controls) {
        controls.setValue(TestPatternControls::kHorizontalSpeedId, 0);
    };
    control->ShowSourceDialog();
    const int areaChangesBefore = preview.areaChanges;
    control->applyFormat({c.pixelFormat, c.width, c.height, 15, 1});
    EXPECT_EQ(control->currentFormat().pixelFormat, c.pixelFormat);
    EXPECT_TRUE(events.hasStatus(CaptureStatusCode::kFormatChanged));
    control->SaveFrameDIB(framePath(1));
    const auto bmp = testing::summarizeBmp(framePath(1));
    EXPECT_EQ(bmp.width, c.width);
    EXPECT_EQ(bmp.height, c.height);
    EXPECT_EQ(bmp.bitsPerPixel, 24);
    // A BMP row holds 3 bytes a pixel padded to a multiple of four, after a 54-byte header: 320 x
    // 240 gives 54 + 960 x 240 = 230,454 bytes, and the header's declared size must match.
    EXPECT_EQ(bmp.fileBytes, 54 + ((c.width * 3 + 3) / 4 * 4) * static_cast<std::size_t>(c.height));
    EXPECT_EQ(bmp.declaredBytes, bmp.fileBytes);
    // The colour bars keep their colours and places: no channel swapped; the top quarter holds the
    // bars, so a picture upside down fails too.
    const int y = c.height / 4;
    // Each channel may be off by up to 40 to allow for colour conversion and compression.
    auto near = [](std::array<int, 3> actual, std::array<int, 3> expected) {
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(actual[channel] - expected[channel]) > 40) {
                return false;
            }
        }
        return true;
    };
    // x is the centre of bar `index` out of seven equal bars, width x (2 x index + 1) / 14: at
    // width 320, bar 1 is sampled at 320 x 3 / 14 = 68, inside its span of 45 to 91.
    auto bar = [&](int index) { return testing::bmpPixel(framePath(1), c.width * (2 * index + 1) / 14, y); };
    EXPECT_TRUE(near(bar(1), {255, 255, 0})) << "yellow bar";
    EXPECT_TRUE(near(bar(2), {0, 255, 255})) << "cyan bar";
    EXPECT_TRUE(near(bar(5), {255, 0, 0})) << "red bar";
    EXPECT_TRUE(near(bar(6), {0, 0, 255})) << "blue bar";
    // AutoSize follows, and the window hears of it.
    EXPECT_EQ(control->Width(), c.width);
    EXPECT_EQ(control->Height(), c.height);
    // The window hears of an area change only when the size differs from 640 x 480, so the I420
    // 640 x 480 case expects none.
    EXPECT_EQ(preview.areaChanges > areaChangesBefore, c.width != 640 || c.height != 480);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatChange,
                         ::testing::Values(FormatCase{"YUY2", 320, 240}, FormatCase{"MJPG", 1280, 720},
                                           FormatCase{"NV12", 800, 600}, FormatCase{"RGB", 160, 120},
                                           FormatCase{"I420", 640, 480}, FormatCase{"BGR", 1920, 1080}),
                         [](const auto& testCase) {
                             // Names such as YUY2_320, made of letters, digits and underscores as
                             // gtest requires.
                             return std::string(testCase.param.pixelFormat) + "_" +
                                    std::to_string(testCase.param.width);
                         });

TEST_F(CaptureControlTest, FormatDialogChoiceAppliesAndRefusedFormatKeepsTheOld)
{
    auto control = makeTestPatternControl();
    // The scripted dialog answers NV12 320 x 240 and records the format it was shown and the
    // formats offered.
    dialogs.formatAnswer = VideoFormat{"NV12", 320, 240, 30, 1};
    control->ShowFormatDialog();
    EXPECT_EQ(dialogs.shownFormat, (VideoFormat{"YUY2", 640, 480, 30, 1}));
    EXPECT_FALSE(dialogs.offeredFormats.empty());
    EXPECT_EQ(control->currentFormat(), *dialogs.formatAnswer);

    // The test pattern does not take 333 x 222: the refusal throws and leaves NV12 320 x 240 in
    // place, which the saved frame's width confirms.
    EXPECT_THROW(control->applyFormat({"YUY2", 333, 222, 30, 1}), CaptureError);
    EXPECT_EQ(control->currentFormat(), *dialogs.formatAnswer);
    control->SaveFrameDIB(framePath(1));
    EXPECT_EQ(testing::summarizeBmp(framePath(1)).width, 320);

    dialogs.formatAnswer.reset();  // Cancel
    control->ShowFormatDialog();
    EXPECT_EQ(control->currentFormat().width, 320);
}

TEST_F(CaptureControlTest, SizeIsRefusedWhileAutoSizeOrOutOfRange)
{
    auto control = makeTestPatternControl();
    // With AutoSize on, setWidth is ignored and the area keeps the video's 640 x 480; only after
    // turning it off does 200 x 150 take effect.
    control->setWidth(200);
    EXPECT_EQ(control->Width(), 640) << "AutoSize keeps the video's size";
    control->setAutoSize(false);
    control->setWidth(200);
    control->setHeight(150);
    EXPECT_EQ(control->Width(), 200);
    EXPECT_EQ(control->Height(), 150);
    // Zero, negative and oversized values are all ignored, leaving 200 x 150.
    for (int refused : {0, -5, 100000}) {
        control->setWidth(refused);
        control->setHeight(refused);
    }
    EXPECT_EQ(control->Width(), 200);
    EXPECT_EQ(control->Height(), 150);
    const int changesBefore = preview.areaChanges;
    // Turning AutoSize back on snaps to the video's size and tells the preview sink exactly once.
    control->setAutoSize(true);
    EXPECT_EQ(control->Width(), 640);
    EXPECT_EQ(preview.areaChanges, changesBefore + 1);
}

TEST_F(CaptureControlTest, PreviewStopsWhenDisabledWhileFramesStillSave)
{
    auto control = makeTestPatternControl();
    // Three pictures first, so the preview is running; at 4 bytes a pixel a 640-wide row is 2,560
    // bytes, and the buffer holds at least 480 such rows.
    ASSERT_TRUE(preview.waitForPictures(3, 5s));
    const auto image = preview.last();
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->height, 480);
    EXPECT_EQ(image->strideBytes, 640 * 4);
    EXPECT_GE(image->bytes().size(), 640u * 4 * 480);

    control->setPreviewEnabled(false);
    EXPECT_FALSE(control->PreviewEnabled());
    // A picture already in the preview branch may still arrive; none after that.
    preview.waitForPictures(preview.pictures() + 2, 200ms);
    // The wait's result is ignored; the count after it is the baseline that no further picture may
    // raise.
    const int stopped = preview.pictures();
    // No picture arrives for half a second, while saving a frame still works.
    EXPECT_FALSE(preview.waitForPictures(stopped + 1, 500ms));
    control->SaveFrameDIB(framePath(1));
    EXPECT_EQ(testing::summarizeBmp(framePath(1)).width, 640);

    control->setPreviewEnabled(true);
    // Re-enabling resumes delivery within five seconds.
    EXPECT_TRUE(preview.waitForPictures(stopped + 1, 5s));
}

TEST_F(CaptureControlTest, PreviewPicturesShowThePatternAndOutliveTheControl)
{
    std::shared_ptr<const PreviewImage> image;
    {
        auto control = makeTestPatternControl();
        ASSERT_TRUE(preview.waitForPictures(2, 5s));
        // The shared pointer taken here keeps the picture after the control and its pipeline are
        // destroyed at the closing brace.
        image = preview.last();
    }
    // The pipeline and its buffers are gone; a picture lent to the window is still whole (the
    // sanitizer build reports any read of freed memory here).
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width, 640);
    ASSERT_EQ(image->height, 480);
    // The last row starts at stride x 479 and needs 640 x 4 bytes, so this is the smallest buffer
    // that keeps every read below inside it.
    ASSERT_GE(image->bytes().size(), static_cast<std::size_t>(image->strideBytes) * 479 + 640 * 4);
    std::set<std::uint32_t> coloursOfTopRow;
    std::set<std::uint32_t> coloursOfBottomRow;
    for (int x = 0; x < 640; ++x) {
        const auto colourAt = [&](int y) {
            const std::uint8_t* pixel =
                image->bytes().data() + static_cast<std::size_t>(y) * image->strideBytes + x * 4;
            // Packs the first three bytes of a 4-byte pixel into one number and leaves out the
            // fourth, so that byte cannot split one colour into several.
            return static_cast<std::uint32_t>(pixel[0] | pixel[1] << 8 | pixel[2] << 16);
        };
        coloursOfTopRow.insert(colourAt(0));
        coloursOfBottomRow.insert(colourAt(479));
    }
    // The top row crosses all seven bars; the bottom row is only required to show four colours.
    EXPECT_GE(coloursOfTopRow.size(), 7u) << "the seven colour bars";
    EXPECT_GE(coloursOfBottomRow.size(), 4u);
}

TEST_F(CaptureControlTest, FrameEventsArriveOnTheWindowThreadOnlyWhenEnabled)
{
    auto control = makeTestPatternControl();
    // Frame events are off by default: 200 ms of pumping the main context delivers none.
    testing::pumpMainContextUntil([] { return false; }, 200ms);
    EXPECT_EQ(events.frames, 0);
    control->setFrameEventsEnabled(true);
    EXPECT_TRUE(testing::pumpMainContextUntil([&] { return events.frames >= 3; }, 5s));
    // YUY2 carries 2 bytes a pixel: 640 x 480 x 2 = 614,400 bytes a frame.
    EXPECT_EQ(events.lastFrameBytes, 640u * 480 * 2) << "a YUY2 picture";
    control->setFrameEventsEnabled(false);
    // The first 100 ms drains events already queued when they were turned off; the next 300 ms
    // must add none.
    testing::pumpMainContextUntil([] { return false; }, 100ms);
    const int stopped = events.frames;
    testing::pumpMainContextUntil([] { return false; }, 300ms);
    EXPECT_EQ(events.frames, stopped);
}

TEST_F(CaptureControlTest, DeviceLostReportsEveryFailedSaveAndNeverHangs)
{
    auto camera = std::make_shared<ScriptedDevice>("USB Camera");
    auto control = makeControl({camera});
    control->SaveFrameDIB(framePath(1));
    // From here on the scripted device fails with a read error, as an unplugged camera would.
    camera->postReadError();

    // Each of three saves after the loss fails with the device's error in its description, writes
    // no file, and returns rather than waiting for a picture.
    for (int number = 2; number <= 4; ++number) {
        try {
            control->SaveFrameDIB(framePath(number));
            ADD_FAILURE() << "a save after the device is lost must fail";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.description(), "Cannot save a frame to " + framePath(number) +
                                               ": USB Camera failed: Could not read from resource.");
        }
        EXPECT_FALSE(std::filesystem::exists(framePath(number)));
    }
    // Waiting for the first error and then pumping 100 ms more gives any second report time to
    // arrive before the count.
    EXPECT_TRUE(testing::pumpMainContextUntil([&] { return !events.errors.empty(); }, 5s));
    testing::pumpMainContextUntil([] { return false; }, 100ms);
    ASSERT_EQ(events.errors.size(), 1u) << "the bus error is reported once";
    EXPECT_EQ(events.errors[0].text, "Could not read from resource.");
    EXPECT_EQ(events.errors[0].code,
              CaptureStatusCode::kConnected == 1 ? CaptureErrorCode::kDeviceFailed : 0);
    // The info text carries the device's error.
    EXPECT_NE(control->InfoText().find("Could not read from resource."), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(framePath(1))) << "a frame saved before stays";
    EXPECT_THROW(control->SaveFrameDIB(framePath(5)), CaptureError);

    // Choosing the device again reconnects it.
    control->setDriverIndex(0);
    // The setDriverIndex(0) above reconnected even though index 0 was already chosen, unlike
    // ChoosingTheConnectedDriverAgainChangesNothing, because that device had failed; this save
    // shows it works again.
    control->SaveFrameDIB(framePath(6));
    EXPECT_TRUE(testing::summarizeBmp(framePath(6)).valid);
}

TEST_F(CaptureControlTest, SourceDialogChangesTheRunningPattern)
{
    auto control = makeTestPatternControl();
    EXPECT_THROW(
        [&] {
            // A second control over the same catalog, never given a dialog port, must refuse to
            // show the source dialog.
            GstCaptureControl unported(
                GstCaptureControlOptions{catalog, (temp.path() / "c.avi").string(), true, 4000, 8000});
            unported.ShowSourceDialog();
        }(),
        CaptureError);

    int patternBefore = -1;
    dialogs.onSourceDialog = [&](DeviceControlSet& controls) {
        auto list = controls.controls();
        // The test pattern exposes two controls: the Pattern menu, with more than ten entries and
        // starting at 0, and a second control that refuses 1000 without undoing the pattern just
        // set.
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].name, "Pattern");
        EXPECT_EQ(list[0].kind, DeviceControl::Kind::Menu);
        EXPECT_GT(list[0].menuItems.size(), 10u);
        patternBefore = list[0].value;
        controls.setValue(list[0].id, 18);  // "ball"
        EXPECT_THROW(controls.setValue(list[1].id, 1000), CaptureError);
        EXPECT_EQ(controls.controls()[0].value, 18);
    };
    control->ShowSourceDialog();
    ASSERT_EQ(dialogs.sourceDialogs, std::vector<std::string>{"Test Pattern"});
    EXPECT_EQ(patternBefore, 0);

    // The choice outlives a change of format.
    control->applyFormat({"I420", 320, 240, 30, 1});
    dialogs.onSourceDialog = [](DeviceControlSet& controls) { EXPECT_EQ(controls.controls()[0].value, 18); };
    control->ShowSourceDialog();
}

TEST_F(CaptureControlTest, DisplayCompressionAndAudioDialogsApplyTheirChoices)
{
    auto control = makeControl({std::make_shared<TestPatternDevice>()}, {std::make_shared<TestToneDevice>()});
    EXPECT_TRUE(control->HasAudio());

    // Going by the checks below, the answer turns preview off, stretch on and auto-centre off; its
    // last field is not checked here.
    dialogs.displayAnswer = DisplayOptions{false, true, false, 10};
    control->ShowDisplayDialog();
    // The dialog was shown the options in force before the answer, with preview still on.
    EXPECT_TRUE(dialogs.shownDisplay.previewEnabled);
    EXPECT_FALSE(control->PreviewEnabled());
    EXPECT_TRUE(control->StretchPreview());
    EXPECT_FALSE(control->AutoCenter());

    dialogs.compressionAnswer = CompressionOptions{"uncompressed", 50};
    control->ShowCompressionDialog();
    ASSERT_FALSE(dialogs.offeredEncoders.empty());
    // jpegenc is both the first encoder offered and the one in use; an unknown factory name
    // throws.
    EXPECT_EQ(dialogs.offeredEncoders[0].factoryName, "jpegenc");
    EXPECT_EQ(dialogs.shownCompression.encoderFactoryName, "jpegenc");
    dialogs.compressionAnswer = CompressionOptions{"no-such-encoder", 50};
    EXPECT_THROW(control->ShowCompressionDialog(), CaptureError);

    // Source 0, the only one offered, at 22050 Hz with one channel; source 3 does not exist and
    // throws.
    dialogs.audioAnswer = AudioOptions{0, 22050, 1};
    control->ShowAudioDialog();
    ASSERT_EQ(dialogs.offeredAudioSources.size(), 1u);
    EXPECT_EQ(dialogs.offeredAudioSources[0].displayName, "Test Tone");
    dialogs.audioAnswer = AudioOptions{3, 22050, 1};
    EXPECT_THROW(control->ShowAudioDialog(), CaptureError);
}

// ffprobe's view of a video file's first video (or audio) stream: "codec,width,height,frames".
std::string probeStream(const std::string& path, const char* stream = "v:0",
                        const char* entries = "stream=codec_name,width,height,nb_read_frames")
{
    // -count_frames makes ffprobe decode the stream so nb_read_frames is filled, and csv=p=0
    // prints bare comma-separated values with a newline, such as "mjpeg,640,480,45\n"; a failed
    // run returns a marker string so the comparison fails readably.
    const auto output = testing::runProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                             stream, "-show_entries", entries, "-of", "csv=p=0", path});
    return output ? *output : "<ffprobe failed>";
}

// The window's part during a capture: after `frames` recorded pictures it clicks the preview.
void stopAfterFrames(RecordingEvents& events, GstCaptureControl& control, int frames)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The hook runs during StartCapture and holds events and control by reference, so both must
    // outlive the capture; the 20 s deadline stops a capture that never reaches the frame count.
    events.onYield = [&events, &control, frames, deadline] {
        if (events.videoBuffers >= frames || std::chrono::steady_clock::now() > deadline) {
            control.StopCapture();
        }
    };
}

TEST_F(CaptureControlTest, CaptureRecordsMotionJpegAviAndCopiesIt)
{
    auto control = makeTestPatternControl();
    const std::string copy = (temp.path() / "Saved Video.avi").string();
    EXPECT_THROW(control->SaveCaptureFileAs(copy), CaptureError) << "nothing captured yet";

    bool savedDuringCapture = false;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // After five recorded buffers the hook saves one frame mid-capture, then stops at 45 buffers
    // or at the deadline.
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
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.bitsPerPixel, 24);
    EXPECT_TRUE(testing::bmpContainsColour(framePath(1), 235, 235, 0, 40)) << "converted from YUY2 correctly";
    EXPECT_TRUE(testing::bmpContainsColour(framePath(1), 0, 0, 235, 40));

    const RecordingStatistics statistics = control->lastCaptureStatistics();
    EXPECT_GE(statistics.framesWritten, 45u);
    // Every picture offered to the writer was written.
    EXPECT_EQ(statistics.framesWritten, statistics.framesOffered) << "no picture dropped";
    const std::string captureFile = control->captureFilePath();
    // ffprobe must count as many frames in the file as the statistics report.
    EXPECT_EQ(probeStream(captureFile), "mjpeg,640,480," + std::to_string(statistics.framesWritten) + "\n");
    EXPECT_TRUE(testing::hiddenFilesIn(std::filesystem::path(captureFile).parent_path()).empty());

    {
        // A copy that crosses the file-size limit leaves nothing behind.
        FileSizeLimit limit(20000);
        try {
            control->SaveCaptureFileAs(copy);
            ADD_FAILURE() << "the copy must fail";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.description(), "Cannot write " + copy + ": File too large");
        }
    }
    // The failed copy leaves nothing at the target and no hidden file in the folder.
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(testing::hiddenFilesIn(temp.path()).empty());

    control->SaveCaptureFileAs(copy);
    // With the limit gone, the copy matches the capture file byte for byte.
    EXPECT_EQ(testing::readBytes(copy), testing::readBytes(captureFile));
    EXPECT_TRUE(testing::hiddenFilesIn(temp.path()).empty());

    // After the capture the live picture goes on.
    control->SaveFrameDIB(framePath(2));
    EXPECT_EQ(testing::summarizeBmp(framePath(2)).width, 640);
    // A copy into a missing folder throws.
    EXPECT_THROW(control->SaveCaptureFileAs((temp.path() / "missing" / "x.avi").string()), CaptureError);
}

TEST_F(CaptureControlTest, CaptureWithSoundAndAnotherEncoder)
{
    auto control = makeControl({std::make_shared<TestPatternDevice>()}, {std::make_shared<TestToneDevice>()});
    // Capturing MJPG 320 x 240 through the uncompressed encoder must give a rawvideo stream, and
    // the tone at 22050 Hz mono 16-bit little-endian PCM, as the ffprobe checks below expect.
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
    const char* name;
    bool proceed;
};

class PrerollAnswer : public CaptureControlTest, public ::testing::WithParamInterface<PrerollCase> {};

TEST_P(PrerollAnswer, ProceedRecordsAbortKeepsNothing)
{
    auto control = makeTestPatternControl();
    const std::string captureFile = control->captureFilePath();
    // A file of known content sits at the capture path so the Cancel case can show it is left
    // untouched.
    std::filesystem::create_directories(std::filesystem::path(captureFile).parent_path());
    {
        std::ofstream(captureFile) << "earlier capture";
    }

    // With precise control on, the capture raises onCaptureControl once before recording, and the
    // hook answers by proceeding or aborting.
    control->setPreciseCaptureControl(true);
    int buffersAtQuestion = -1;
    events.onCaptureControl = [&] {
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
    // No video buffer had been counted when the question came.
    EXPECT_EQ(buffersAtQuestion, 0) << "nothing is recorded before the answer";
    if (GetParam().proceed) {
        EXPECT_TRUE(events.hasStatus(CaptureStatusCode::kCaptureEnded));
        EXPECT_EQ(probeStream(captureFile, "v:0", "stream=codec_name"), "mjpeg\n");
    } else {
        EXPECT_TRUE(events.hasStatus(CaptureStatusCode::kCaptureAborted));
        // Abort starts nothing: no kCaptureStarted, and the earlier file keeps its content.
        EXPECT_FALSE(events.hasStatus(CaptureStatusCode::kCaptureStarted));
        const auto bytes = testing::readBytes(captureFile);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "earlier capture");
    }
    EXPECT_TRUE(testing::hiddenFilesIn(std::filesystem::path(captureFile).parent_path()).empty());
    control->SaveFrameDIB(framePath(1));
    EXPECT_TRUE(testing::summarizeBmp(framePath(1)).valid);
}

INSTANTIATE_TEST_SUITE_P(Table, PrerollAnswer,
                         ::testing::Values(PrerollCase{"Ok", true}, PrerollCase{"Cancel", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(CaptureControlTest, ConfirmCaptureAsksFirst)
{
    auto control = makeTestPatternControl();
    control->setConfirmCapture(true);
    dialogs.confirmAnswer = false;
    // A refused confirmation, asked with the capture file's path, starts nothing: no file and no
    // yields.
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

TEST_F(CaptureControlTest, NestedCallsDuringACaptureAreRefusedOrHarmless)
{
    auto control =
        makeControl({std::make_shared<TestPatternDevice>(), std::make_shared<TestPatternDevice>()});
    int refused = 0;
    // Every yield tries three nested calls, counting each that throws CaptureError, and then stops
    // the capture.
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
    // A multiple of three and at least three means every yield had all three calls refused; the
    // unchanged device index and 640 width show none took effect.
    EXPECT_EQ(refused % 3, 0);
    EXPECT_GE(refused, 3);
    EXPECT_EQ(control->DriverIndex(), 0);
    EXPECT_EQ(control->currentFormat().width, 640);
}

TEST_F(CaptureControlTest, DeviceLostDuringACaptureKeepsWhatWasRecorded)
{
    auto camera = std::make_shared<ScriptedDevice>("USB Camera");
    auto control = makeControl({camera});
    bool unplugged = false;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // After 15 recorded buffers the camera is made to fail; the deadline only stops a capture that
    // never reaches that point.
    events.onYield = [&] {
        if (!unplugged && events.videoBuffers >= 15) {
            camera->postReadError();
            unplugged = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            control->StopCapture();
        }
    };
    // StartCapture throws once the capture ends on the device error, naming the cause and saying
    // the video so far was kept.
    try {
        control->StartCapture();
        ADD_FAILURE() << "a capture cut short by the device reports it";
    } catch (const CaptureError& error) {
        EXPECT_EQ(
            error.description(),
            "The capture ended early: Could not read from resource.; the video up to that moment was kept");
    }
    ASSERT_FALSE(events.errors.empty());
    EXPECT_EQ(events.errors[0].text, "Could not read from resource.");
    const std::string probed =
        probeStream(control->captureFilePath(), "v:0", "stream=codec_name,nb_read_frames");
    // The kept file holds exactly the frames the statistics report, at least the 15 recorded
    // before the failure.
    EXPECT_EQ(probed, "mjpeg," + std::to_string(control->lastCaptureStatistics().framesWritten) + "\n");
    EXPECT_GE(control->lastCaptureStatistics().framesWritten, 15u);
}

}  // namespace
}  // namespace quintarn
