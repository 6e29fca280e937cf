// The capture control: saved frames, failed saves, no devices, the start-up beside the window.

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
#include <optional>
#include <set>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace quintarn {
namespace {

TEST_F(CaptureControlTest, SavedTestPatternFramesOpenInOtherProgramsAndMove)
{
    auto control = makeTestPatternControl();
    ASSERT_EQ(control->DriverIndex(), 0);
    // The first frame is saved once, before the loop, as the reference to compare against.
    control->SaveFrameDIB(framePath(1));
    // One frame interval later the ball has moved on.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::vector<std::uint8_t> first = testing::fileBytes(framePath(1));
    std::vector<std::uint8_t> second;
    // The do-while saves at least once. It re-saves frame 2 until its bytes differ from frame 1 or
    // five seconds pass.
    do {
        control->SaveFrameDIB(framePath(2));
        second = testing::fileBytes(framePath(2));
    } while (second == first && std::chrono::steady_clock::now() < deadline);

    EXPECT_NE(first, second) << "two frames of the moving pattern differ";
    for (int number : {1, 2}) {
        // The identify format string ends without a newline, hence the exact match. The csv output
        // of ffprobe below ends with one.
        const auto identify = testing::runProgram({"identify", "-format", "%w %h %m", framePath(number)});
        ASSERT_TRUE(identify.has_value()) << "ImageMagick cannot read " << framePath(number);
        EXPECT_EQ(*identify, "640 480 BMP3");  // BMP3: the 40-byte info header
        const auto probe =
            testing::runProgram({"ffprobe", "-v", "error", "-show_entries", "stream=width,height,pix_fmt",
                                 "-of", "csv=p=0", framePath(number)});
        ASSERT_TRUE(probe.has_value());
        EXPECT_EQ(*probe, "640,480,bgr24\n");
    }
    // No hidden file, such as a leftover temporary, may remain beside the saved frames.
    EXPECT_TRUE(testing::hiddenFilesIn(temp.path()).empty());
}

TEST_F(CaptureControlTest, FailedSavesNamePathAndCauseAndLeaveNothingBehind)
{
    auto control = makeTestPatternControl();
    const auto images = temp.path() / "Images";

    // Missing folder.
    const std::string missing = (images / "TimeLapse_001.BMP").string();
    try {
        // The Images folder is not created yet, so this save must fail.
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
        try {
            control->SaveFrameDIB(frame);
            ADD_FAILURE() << "a write over the file-size limit must fail";
        } catch (const CaptureError& error) {
            EXPECT_EQ(error.description(), "Cannot write " + frame + ": File too large");
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(images)) << "no partial file may remain";

    bool readOnlyCaseRan = false;
    {
        ReadOnlyFolder readOnly(images);
        // An empty cause means the folder could not be made read-only. That case is then skipped,
        // and the skip is reported at the end.
        if (!readOnly.cause().empty()) {
            readOnlyCaseRan = true;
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
    EXPECT_EQ(testing::summarizeBmp(frame).width, kPatternWidth);
    // The skip comes last, so every check above still counts.
    if (!readOnlyCaseRan) {
        GTEST_SKIP() << "the read-only folder case did not run: as root it needs the immutable attribute, "
                        "which this file system or this process (no CAP_LINUX_IMMUTABLE) cannot set";
    }
}

TEST_F(CaptureControlTest, WithoutDevicesReadsAnswerAndOperationsFailWithDescriptions)
{
    auto control = makeControl({});
    EXPECT_EQ(control->DriverCount(), 0);
    EXPECT_EQ(control->DriverIndex(), -1);
    EXPECT_EQ(control->InfoText(), "No video capture device");
    EXPECT_FALSE(control->HasSourceDialog());
    EXPECT_FALSE(control->HasFormatDialog());
    EXPECT_FALSE(control->HasDisplayDialog());
    EXPECT_FALSE(control->HasAudio());
    // With no device, the preview area reports 160 × 120.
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
        control->SaveCaptureFileAs((temp.path() / "copy.avi").string());
        ADD_FAILURE();
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(), "There is no captured video to save yet: capture a video first");
    }
    // The failed save-as must not create even an empty file.
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "copy.avi"));
}

TEST_F(CaptureControlTest, ConnectedTestPatternDescribesItself)
{
    auto control = makeTestPatternControl();
    EXPECT_EQ(control->DriverCount(), 1);
    EXPECT_EQ(control->DriverName(0), "Test Pattern");
    EXPECT_EQ(control->InfoText(), "Test Pattern (built-in): YUY2 640 x 480, 30 fps");
    EXPECT_TRUE(control->HasSourceDialog());
    EXPECT_TRUE(control->HasFormatDialog());
    EXPECT_TRUE(control->HasDisplayDialog());
    EXPECT_FALSE(control->HasAudio());
    // AutoSize (on by default) makes the preview area the video's size.
    EXPECT_TRUE(control->AutoSize());
    EXPECT_EQ(control->Width(), kPatternWidth);
    EXPECT_EQ(control->Height(), kPatternHeight);
}

// A catalog that holds its lists back until it is opened.
class GatedCatalog : public ListCatalog {
public:
    // The flag is set under the lock and waiters are notified after it is released. A second call
    // is harmless; this test may open the gate twice, from the watchdog and from the test body.
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            opened_ = true;
        }
        openedChanged_.notify_all();
    }
    // Blocks the caller, here the control's start-up, until open has been called.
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
        // The predicate covers spurious wake-ups and an open that came before the wait began.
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
    // If construction has not finished within 10 s, the constructor is presumed blocked on the
    // catalog. The watchdog then opens the gate so the constructor can return instead of hanging
    // the test, and records that it had to.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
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
    // Joining before reading constructorWaited orders the watchdog's write before this read.
    watchdog.join();
    EXPECT_FALSE(constructorWaited) << "the constructor waited for the device lists";

    // From here on the lists are available, and each call below waits for the start-up to finish.
    gated->open();
    // Every answer waits for the start-up, and is the one a finished start-up gives.
    EXPECT_EQ(control.DriverCount(), 1);
    EXPECT_EQ(control.DriverIndex(), 0);
    EXPECT_TRUE(control.HasSourceDialog());
    EXPECT_TRUE(control.HasAudio());
    EXPECT_EQ(control.Width(), kPatternWidth);
    control.SaveFrameDIB(framePath(1));
    EXPECT_EQ(testing::summarizeBmp(framePath(1)).width, kPatternWidth);
}

// The test pattern, telling what the start-up does with it: whether a call into it is under way,
// how many sources it made and how many of those are still alive, and when the first picture left
// one of them.
class WatchedPatternDevice : public CaptureDevice {
public:
    enum class Stage { SourceMade, PictureSent };

    // The Watch lives on the heap under shared ownership, so GStreamer callbacks can still reach
    // it after the device is gone.
    WatchedPatternDevice() : watch_(std::make_shared<Watch>()) {}

    std::string displayName() const override
    {
        const Call call(*watch_);
        return pattern_.displayName();
    }
    std::string location() const override
    {
        const Call call(*watch_);
        return pattern_.location();
    }
    std::vector<VideoFormat> formats() const override
    {
        const Call call(*watch_);
        return pattern_.formats();
    }
    VideoFormat defaultFormat() const override
    {
        const Call call(*watch_);
        return pattern_.defaultFormat();
    }
    int settleFrames() const override
    {
        const Call call(*watch_);
        return pattern_.settleFrames();
    }
    std::unique_ptr<DeviceControlSet> controls(GstElement* runningSource) override
    {
        const Call call(*watch_);
        return pattern_.controls(runningSource);
    }
    GstElementPtr createSource(const VideoFormat& format) override
    {
        const Call call(*watch_);
        GstElementPtr source = pattern_.createSource(format);
        if (!source) {
            return source;
        }
        // The weak reference holds its own heap copy of the shared pointer, which sourceGone
        // deletes. The Watch therefore lives until every source made is finalized.
        g_object_weak_ref(G_OBJECT(source.get()), &Watch::sourceGone, new std::shared_ptr<Watch>(watch_));
        const GstPadPtr pad(gst_element_get_static_pad(source.get(), "src"));
        // The probe's data is a further shared-pointer copy, deleted by the destroy notify when
        // the probe is removed.
        gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, &Watch::pictureSent,
                          new std::shared_ptr<Watch>(watch_),
                          [](gpointer watch) { delete static_cast<std::shared_ptr<Watch>*>(watch); });
        // Counted only after both hooks are attached, so waitFor(SourceMade) returns for a source
        // that is fully watched.
        watch_->note([](Watch& w) { ++w.sourcesMade; });
        return source;
    }

    // Waits (bounded) until the start-up got as far as `stage`.
    bool waitFor(Stage stage, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(watch_->mutex);
        // Returns false when the timeout passes without the stage being reached.
        return watch_->changed.wait_for(lock, timeout, [&] {
            return stage == Stage::SourceMade ? watch_->sourcesMade > 0 : watch_->picturesSent > 0;
        });
    }
    int callsUnderWay() const
    {
        return watch_->read([](const Watch& w) { return w.callsUnderWay; });
    }
    int sourcesMade() const
    {
        return watch_->read([](const Watch& w) { return w.sourcesMade; });
    }
    int sourcesAlive() const
    {
        // Alive means made minus finalized: a source made and then destroyed counts zero.
        return watch_->read([](const Watch& w) { return w.sourcesMade - w.sourcesGone; });
    }

private:
    struct Watch {
        std::mutex mutex;
        std::condition_variable changed;
        int callsUnderWay = 0;
        int sourcesMade = 0;
        int sourcesGone = 0;
        int picturesSent = 0;

        // The change is made under the lock and the notification sent after release, so a waiter
        // in waitFor sees the new counts.
        template <class Change> void note(Change change)
        {
            {
                std::lock_guard lock(mutex);
                change(*this);
            }
            changed.notify_all();
        }
        template <class Read> int read(Read what)
        {
            std::lock_guard lock(mutex);
            return what(*this);
        }
        static void sourceGone(gpointer watch, GObject*)
        {
            auto* owner = static_cast<std::shared_ptr<Watch>*>(watch);
            (*owner)->note([](Watch& w) { ++w.sourcesGone; });
            // A weak-reference callback fires once per object, so its heap copy of the shared
            // pointer is deleted here.
            delete owner;
        }
        static GstPadProbeReturn pictureSent(GstPad*, GstPadProbeInfo*, gpointer watch)
        {
            (*static_cast<std::shared_ptr<Watch>*>(watch))->note([](Watch& w) { ++w.picturesSent; });
            // Removing the probe after the first buffer limits picturesSent to one per source. The
            // removal also runs the destroy notify that frees the probe's shared pointer.
            return GST_PAD_PROBE_REMOVE;
        }
    };
    // Counts a call into the device while it lasts.
    struct Call {
        // Counts up on construction and down on destruction, so a call leaving by an exception is
        // also uncounted.
        explicit Call(Watch& watch) : watch_(watch)
        {
            watch_.note([](Watch& w) { ++w.callsUnderWay; });
        }
        ~Call()
        {
            watch_.note([](Watch& w) { --w.callsUnderWay; });
        }
        Watch& watch_;
    };

    TestPatternDevice pattern_;
    std::shared_ptr<Watch> watch_;
};

TEST_F(CaptureControlTest, GoesAwayCleanlyWhileStillStartingUp)
{
    // Where the start-up is when the control goes: anywhere from listing the devices, just after
    // making the device's source (building the pipeline), just after its first picture (waiting for
    // the picture to reach the end).
    struct Case {
        const char* when;
        std::optional<WatchedPatternDevice::Stage> stage;
    };
    // The nullopt case destroys the control at once, at whatever point the start-up has reached.
    const Case cases[] = {
        {"at once", std::nullopt},
        {"once the source is made", WatchedPatternDevice::Stage::SourceMade},
        {"once the first picture left the source", WatchedPatternDevice::Stage::PictureSent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        auto device = std::make_shared<WatchedPatternDevice>();
        auto caseCatalog = std::make_shared<ListCatalog>();
        caseCatalog->video = {device};
        GstCaptureControlOptions options;
        // The moved catalog is the only other holder of the device, so once the control is gone,
        // `device` should be the last reference.
        options.catalog = std::move(caseCatalog);  // the control's only
        options.captureFilePath = (temp.path() / "Capture.avi").string();
        auto control = std::make_unique<GstCaptureControl>(std::move(options));
        if (c.stage) {
            // ASSERT inside the loop ends the whole test on failure, so later cases do not run.
            ASSERT_TRUE(device->waitFor(*c.stage, 10s)) << "the start-up never got there";
        }
        // Destroying the control mid-start-up: the checks below require that nothing is still
        // running in, made by, or holding the device.
        control.reset();

        EXPECT_EQ(device->callsUnderWay(), 0) << "the start-up still runs in the device";
        EXPECT_EQ(device->sourcesAlive(), 0) << "of " << device->sourcesMade() << " sources made";
        EXPECT_EQ(device.use_count(), 1) << "the control still holds the device";
    }
}

}  // namespace
}  // namespace quintarn
