// The V4L2 camera path without a camera: hand-made GstDevices through the device-monitor seam
// and a fake control table behind the V4L2 ioctl seam, running the same code as real cameras.
#include "CaptureTestSupport.h"
#include "FakeGstDevice.h"
#include "FakeV4l2Io.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/DefaultVideoFormat.h"
#include "capture/gst/DeviceMonitorPort.h"
#include "capture/gst/GstCaptureControl.h"
#include "capture/gst/SystemDeviceCatalog.h"
#include "capture/gst/VideoFormatCaps.h"
#include "capture/v4l2/V4l2DeviceControls.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace quintarn {
namespace {

using testing::FakeCameraDescription;
using testing::FakeV4l2Io;

// Two caps structures: raw YUY2 given as ranges, and Motion-JPEG given as a list of three sizes at
// one rate. Most fake cameras below use these caps, so each of them counts as a node that gives
// pictures.
constexpr const char* kWebcamCaps =
    "video/x-raw,format=YUY2,width=[160,1280],height=[120,720],framerate=[5/1,30/1];"
    "image/jpeg,width={1920,1280,640},height={1080,720,480},framerate=30/1";

// Stands in for GStreamer's device monitor. It reports the added devices in the order of the add
// calls, so a test can put one provider's copies ahead of another's.
class ListMonitor : public DeviceMonitorPort {
public:
    std::vector<GstDevicePtr> devices(const std::string& deviceClass) override
    {
        std::vector<GstDevicePtr> result;
        for (const GstDevicePtr& device : devices_) {
            // Only devices whose classes match the one asked for are returned; every other device
            // stays in devices_ but is never reported.
            if (gst_device_has_classes(device.get(), deviceClass.c_str())) {
                result.push_back(shareGstObject(device.get()));
            }
        }
        return result;
    }
    // Builds the GstDevice from the description. The description's fields are name, caps, node
    // path, then provider and capability bits where they are given.
    void add(const FakeCameraDescription& description)
    {
        devices_.push_back(testing::makeFakeCameraDevice(description));
    }

private:
    std::vector<GstDevicePtr> devices_;
};

class V4l2DevicePath : public ::testing::Test {
protected:
    // gst_init must come before any fake GstDevice or caps are built. Each test starts with an
    // empty ioctl table and an empty monitor, so no controls or denials carry over from another
    // test.
    void SetUp() override
    {
        gst_init(nullptr, nullptr);
        v4l2 = std::make_shared<FakeV4l2Io>();
        monitor = std::make_shared<ListMonitor>();
    }

    // Collects the display names in the catalog's own order, so the tests compare order,
    // deduplication and naming in a single comparison.
    std::vector<std::string> names(DeviceCatalog& catalog)
    {
        std::vector<std::string> result;
        for (const auto& device : catalog.videoDevices()) {
            result.push_back(device->displayName());
        }
        return result;
    }

    // One control of each kind the listing must keep or drop: a class heading, a plain integer, a
    // disabled integer, a boolean, a menu with a gap in its indices, an inactive integer and a
    // 64-bit integer. After the name come the minimum, maximum, step and default, then the flags
    // and the menu items.
    void addWebcamControls(const std::string& path)
    {
        v4l2->addControl(path, V4L2_CID_USER_CLASS, V4L2_CTRL_TYPE_CTRL_CLASS, "User Controls", 0, 0, 0, 0);
        v4l2->addControl(path, V4L2_CID_BRIGHTNESS, V4L2_CTRL_TYPE_INTEGER, "Brightness", 0, 255, 1, 128);
        v4l2->addControl(path, V4L2_CID_CONTRAST, V4L2_CTRL_TYPE_INTEGER, "Contrast", 0, 95, 1, 32,
                         V4L2_CTRL_FLAG_DISABLED);
        v4l2->addControl(path, V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CTRL_TYPE_BOOLEAN,
                         "White Balance, Automatic", 0, 1, 1, 1);
        v4l2->addControl(path, V4L2_CID_POWER_LINE_FREQUENCY, V4L2_CTRL_TYPE_MENU, "Power Line Frequency", 0,
                         2, 1, 1, 0, {{0, "Disabled"}, {2, "60 Hz"}});  // 50 Hz left out: drivers leave gaps
        v4l2->addControl(path, V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CTRL_TYPE_INTEGER, "Exposure Time, Absolute",
                         3, 2047, 1, 250, V4L2_CTRL_FLAG_INACTIVE);
        v4l2->addControl(path, V4L2_CID_ZOOM_ABSOLUTE, V4L2_CTRL_TYPE_INTEGER64, "Zoom", 0, 10, 1, 0);
    }

    std::shared_ptr<FakeV4l2Io> v4l2;
    std::shared_ptr<ListMonitor> monitor;
};

// Adds cameras out of node order, so the listing has to sort them: /dev/video10 coming after
// /dev/video2 shows that the order is numeric, not textual. It also adds nodes that must not be
// listed: a metadata node, an output-only node and PipeWire's copy of /dev/video2.
TEST_F(V4l2DevicePath, ListsCapturingNodesOnceInNaturalOrder)
{
    monitor->add({"Other Camera", kWebcamCaps, "/dev/video10"});
    monitor->add({"HD Camera", kWebcamCaps, "/dev/video2"});
    // The same camera's metadata node: no picture caps, no capture capability.
    monitor->add({"HD Camera", "application/x-meta", "/dev/video3", "v4l2", 0x04A00000});
    // A node that claims pictures but has no capture capability.
    monitor->add({"HD Camera Output", kWebcamCaps, "/dev/video4", "v4l2", 0x00000002});
    monitor->add({"HD Camera", kWebcamCaps, "/dev/video0"});
    // The camera of /dev/video2 once more, as PipeWire offers it.
    monitor->add({"HD Camera", kWebcamCaps, "/dev/video2", "pipewire"});
    // A camera only PipeWire knows (no V4L2 node).
    monitor->add({"Network Camera", kWebcamCaps, "", "pipewire"});

    // Without the test pattern, four entries remain. Only the two "HD Camera" nodes share a name,
    // so only they get their path appended. The PipeWire-only camera comes after every V4L2 node.
    SystemDeviceCatalog withoutPattern(monitor, v4l2, false);
    EXPECT_EQ(names(withoutPattern),
              (std::vector<std::string>{"HD Camera (/dev/video0)", "HD Camera (/dev/video2)", "Other Camera",
                                        "Network Camera"}));
    // The location stays the bare node path even when the display name carries it.
    EXPECT_EQ(withoutPattern.videoDevices()[1]->location(), "/dev/video2");

    // With the third argument true, "Test Pattern" is appended after the four cameras, giving 4 +
    // 1 = 5 entries.
    SystemDeviceCatalog withPattern(monitor, v4l2, true);
    EXPECT_EQ(names(withPattern).back(), "Test Pattern");
    EXPECT_EQ(names(withPattern).size(), 5u);
}

TEST_F(V4l2DevicePath, KeepsOneEntryPerCameraTheDirectV4l2One)
{
    // As the providers report them on a GNOME desktop: PipeWire's provider ranks higher, so its
    // copies come first; their names are PipeWire's node descriptions.
    const FakeCameraDescription webcam{"HD Webcam: HD Webcam", kWebcamCaps, "/dev/video2"};
    const FakeCameraDescription webcamMetadata{"HD Webcam: HD Webcam", "application/x-meta", "/dev/video3",
                                               "v4l2", 0x04A00000};
    const FakeCameraDescription webcamThroughPipeWire{"HD Webcam (V4L2)", kWebcamCaps, "/dev/video2",
                                                      "pipewire"};
    const FakeCameraDescription laptop{"Integrated Camera: Integrated C", kWebcamCaps, "/dev/video0"};
    const FakeCameraDescription laptopThroughPipeWire{"Integrated Camera (V4L2)", kWebcamCaps, "/dev/video0",
                                                      "pipewire"};
    const FakeCameraDescription infrared{"Integrated Camera: Integrated I",
                                         "video/x-raw,format=GRAY8,width=640,"
                                         "height=360,framerate=15/1",
                                         "/dev/video4"};
    const FakeCameraDescription infraredThroughPipeWire{"Integrated Camera (V4L2) #2", infrared.caps,
                                                        "/dev/video4", "pipewire"};
    const FakeCameraDescription onlyPipeWire{"Phone Camera", kWebcamCaps, "", "pipewire"};

    struct Case {
        const char* name;
        std::vector<FakeCameraDescription> monitorOrder;
        std::vector<std::string> listed;
    };
    // In each case the direct V4L2 entry and its name win over PipeWire's copy of the same node,
    // whatever order the monitor reports them in. The list follows the node order: video0, video2,
    // video4. PipeWire's copy stays only when no V4L2 entry covers its node, and a camera with no
    // node comes last.
    const std::vector<Case> cases{
        {"a webcam, PipeWire's copy first",
         {webcamThroughPipeWire, webcam, webcamMetadata},
         {"HD Webcam: HD Webcam"}},
        {"a laptop's colour and infrared nodes and a webcam, each twice",
         {laptopThroughPipeWire, infraredThroughPipeWire, webcamThroughPipeWire, laptop, infrared, webcam},
         {"Integrated Camera: Integrated C", "HD Webcam: HD Webcam", "Integrated Camera: Integrated I"}},
        {"only PipeWire lists the webcam (GStreamer's V4L2 provider hidden)",
         {webcamThroughPipeWire},
         {"HD Webcam (V4L2)"}},
        {"a camera only PipeWire knows stays",
         {onlyPipeWire, webcamThroughPipeWire, webcam},
         {"HD Webcam: HD Webcam", "Phone Camera"}},
    };
    // A new monitor per case keeps the cases apart. The fixture's ioctl table is shared, but it
    // holds no controls here.
    for (const Case& c : cases) {
        auto caseMonitor = std::make_shared<ListMonitor>();
        for (const FakeCameraDescription& description : c.monitorOrder) {
            caseMonitor->add(description);
        }
        SystemDeviceCatalog catalog(caseMonitor, v4l2, false);
        EXPECT_EQ(names(catalog), c.listed) << c.name;
    }
}

TEST_F(V4l2DevicePath, NodesThisUserMayNotOpenAreNamedWithTheReason)
{
    // The providers leave out nodes they cannot open, so without this the window could only say
    // that there is no camera.
    struct Case {
        const char* name;
        std::vector<std::string> denied;
        bool cameraListed;
        std::string missing;
    };
    // The refused paths come out in natural order whatever order they were denied in, so
    // /dev/video2 comes before /dev/video10. A refused node is named even beside a listed camera.
    // With no refusals the text is empty.
    const std::vector<Case> cases{
        {"one node refused, nothing listed",
         {"/dev/video0"},
         false,
         "This user may not open the camera /dev/video0: permission denied (on most systems a member of the "
         "group \"video\" may)"},
        {"two nodes refused",
         {"/dev/video10", "/dev/video2"},
         false,
         "This user may not open the camera /dev/video2, /dev/video10: permission denied (on most systems a "
         "member of the group \"video\" may)"},
        {"a listed camera beside a refused node",
         {"/dev/video4"},
         true,
         "This user may not open the camera /dev/video4: permission denied (on most systems a member of the "
         "group \"video\" may)"},
        {"nothing refused", {}, true, ""},
    };
    for (const Case& c : cases) {
        // A separate fake io for each case, so one case's denials do not leak into the next.
        auto io = std::make_shared<FakeV4l2Io>();
        auto caseMonitor = std::make_shared<ListMonitor>();
        // The refused nodes never reach the monitor, so the catalog can learn of them only through
        // the ioctl seam.
        for (const std::string& node : c.denied) {
            io->denyOpening(node);
        }
        // The listed camera gets both a monitor entry and a control table in the fake io at
        // /dev/video0.
        if (c.cameraListed) {
            io->addControl("/dev/video0", V4L2_CID_BRIGHTNESS, V4L2_CTRL_TYPE_INTEGER, "Brightness", 0, 255,
                           1, 128);
            caseMonitor->add({"HD Camera", kWebcamCaps, "/dev/video0"});
        }
        SystemDeviceCatalog catalog(caseMonitor, io, false);
        EXPECT_EQ(catalog.missingVideoDevices(), c.missing) << c.name;
    }

    // With nothing listed, the reason is what the control says of its device (the status panel).
    v4l2->denyOpening("/dev/video0");
    GstCaptureControlOptions options;
    options.catalog = std::make_shared<SystemDeviceCatalog>(monitor, v4l2, false);
    GstCaptureControl control(options);
    EXPECT_EQ(control.DriverCount(), 0);
    EXPECT_EQ(control.InfoText(), cases[0].missing);
}

TEST_F(V4l2DevicePath, TestPatternIsListedOnlyWhenTheEnvironmentSaysOne)
{
    struct Case {
        const char* value;  // nullptr: unset
        bool listed;
    };
    // The value is copied into a std::string, because the pointer getenv returns may not survive
    // the setenv and unsetenv calls in the loop.
    const char* saved = std::getenv("QUINTARN_TEST_PATTERN");
    const std::string savedValue = saved != nullptr ? saved : "";
    // Only the exact value "1" turns the pattern on; "0", "yes" and an unset variable all leave it
    // off.
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"yes", false}, Case{nullptr, false}}) {
        if (c.value != nullptr) {
            setenv("QUINTARN_TEST_PATTERN", c.value, 1);
        } else {
            unsetenv("QUINTARN_TEST_PATTERN");
        }
        // This is the real machine's catalog, so the set of cameras is unknown. Only the last
        // entry is checked, and an empty list counts as not listed.
        const auto devices = SystemDeviceCatalog::forThisMachine()->videoDevices();
        const bool listed = !devices.empty() && devices.back()->displayName() == "Test Pattern";
        EXPECT_EQ(listed, c.listed) << "QUINTARN_TEST_PATTERN=" << (c.value != nullptr ? c.value : "(unset)");
    }
    // The variable is put back as it was before the test, so later tests in the same process see
    // the original environment.
    if (saved != nullptr) {
        setenv("QUINTARN_TEST_PATTERN", savedValue.c_str(), 1);
    } else {
        unsetenv("QUINTARN_TEST_PATTERN");
    }
}

TEST_F(V4l2DevicePath, FormatsComeFromTheDeviceCaps)
{
    // The YUY2 ranges must turn into the common sizes and rates that fit inside them. The
    // Motion-JPEG lists must give only their listed sizes.
    monitor->add({"HD Camera", kWebcamCaps, "/dev/video0"});
    SystemDeviceCatalog catalog(monitor, v4l2, false);
    const auto formats = catalog.videoDevices()[0]->formats();
    auto offered = [&](const VideoFormat& format) {
        return std::find(formats.begin(), formats.end(), format) != formats.end();
    };
    // Ranges become the common sizes and rates inside them.
    EXPECT_TRUE(offered({"YUY2", 1280, 720, 30, 1}));
    EXPECT_TRUE(offered({"YUY2", 640, 480, 15, 1}));
    EXPECT_TRUE(offered({"YUY2", 160, 120, 5, 1}));
    EXPECT_FALSE(offered({"YUY2", 1920, 1080, 30, 1})) << "outside the range";
    EXPECT_FALSE(offered({"YUY2", 640, 480, 60, 1})) << "faster than the range";
    EXPECT_TRUE(offered({"MJPG", 1920, 1080, 30, 1}));
    EXPECT_TRUE(offered({"MJPG", 640, 480, 30, 1}));
    // The raw structure's largest size at its fastest rate heads the list, ahead of the larger
    // Motion-JPEG sizes. The default still picks the 1920 x 1080 Motion-JPEG at 30 fps, the only
    // rate it has.
    EXPECT_EQ(formats.front(), (VideoFormat{"YUY2", 1280, 720, 30, 1})) << "largest first";
    EXPECT_EQ(DefaultVideoFormat::among(formats), (VideoFormat{"MJPG", 1920, 1080, 30, 1}))
        << "the largest picture at 15 fps or more";
}

TEST_F(V4l2DevicePath, CameraControlsThroughTheIoctls)
{
    const std::string path = "/dev/video0";
    addWebcamControls(path);
    V4l2DeviceControls controls(v4l2, path);
    // Reads the table through the ioctl seam. The class heading, the disabled contrast control and
    // the 64-bit zoom control are dropped. The inactive exposure control is kept, but flagged.
    const auto list = controls.controls();
    std::vector<std::string> listed;
    for (const DeviceControl& control : list) {
        listed.push_back(control.name);
    }
    // No class heading, no disabled control, no 64-bit control.
    EXPECT_EQ(listed, (std::vector<std::string>{"Brightness", "White Balance, Automatic",
                                                "Power Line Frequency", "Exposure Time, Absolute"}));
    EXPECT_EQ(list[0].kind, DeviceControl::Kind::Integer);
    EXPECT_EQ(list[0].maximum, 255);
    EXPECT_EQ(list[0].defaultValue, 128);
    EXPECT_EQ(list[1].kind, DeviceControl::Kind::Boolean);
    EXPECT_EQ(list[2].kind, DeviceControl::Kind::Menu);
    // The menu keeps the driver's own indices, 0 and 2, rather than renumbering them 0 and 1.
    EXPECT_EQ(list[2].menuItems,
              (std::vector<std::pair<std::int32_t, std::string>>{{0, "Disabled"}, {2, "60 Hz"}}));
    EXPECT_TRUE(list[3].inactive);

    // The write goes straight to the fake device, and a fresh read of the table reflects it.
    controls.setValue(V4L2_CID_BRIGHTNESS, 200);
    EXPECT_EQ(v4l2->value(path, V4L2_CID_BRIGHTNESS), 200);
    EXPECT_EQ(controls.controls()[0].value, 200);
    try {
        // 300 is above Brightness's maximum of 255. The fake refuses it with ERANGE, the error
        // names the control and the node, and the stored value stays at 200.
        controls.setValue(V4L2_CID_BRIGHTNESS, 300);
        ADD_FAILURE();
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(), "Cannot set Brightness of /dev/video0: Numerical result out of range");
    }
    EXPECT_EQ(v4l2->value(path, V4L2_CID_BRIGHTNESS), 200);

    // A driver without V4L2_CTRL_FLAG_NEXT_CTRL is asked control by control.
    v4l2->refuseNextControl = true;
    EXPECT_EQ(controls.controls().size(), list.size());

    try {
        // The constructor opens the node, so a missing node fails at construction with ENOENT's
        // text.
        V4l2DeviceControls missing(v4l2, "/dev/video9");
        ADD_FAILURE();
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.description(), "Cannot open /dev/video9: No such file or directory");
    }
}

TEST_F(V4l2DevicePath, CameraConnectsSavesAndOffersItsDialogs)
{
    addWebcamControls("/dev/video0");
    // Motion-JPEG only at 640 x 480, so the camera starts raw: its largest raw size at 15 fps.
    monitor->add({"HD Camera",
                  "video/x-raw,format=YUY2,width=[160,1280],height=[120,720],framerate=[5/1,30/1];"
                  "image/jpeg,width=640,height=480,framerate=30/1",
                  "/dev/video0"});
    monitor->add(
        {"Bare Camera", "video/x-raw,format=YUY2,width=640,height=480,framerate=30/1", "/dev/video2"});
    testing::TemporaryFolder temp;
    GstCaptureControlOptions options;
    options.catalog = std::make_shared<SystemDeviceCatalog>(monitor, v4l2, false);
    options.captureFilePath = (temp.path() / "Capture.avi").string();
    GstCaptureControl control(options);
    testing::RecordingEvents events;
    testing::ScriptedDialogs dialogs;
    control.setEventSink(&events);
    control.setDialogPort(&dialogs);

    // Index 0 is "HD Camera". It has a source dialog because /dev/video0 has a control table, and
    // a format dialog because it offers many formats.
    ASSERT_EQ(control.DriverCount(), 2);
    EXPECT_EQ(control.DriverIndex(), 0);
    EXPECT_EQ(control.InfoText(), "HD Camera (/dev/video0): YUY2 1280 x 720, 15 fps");
    EXPECT_TRUE(control.HasSourceDialog());
    EXPECT_TRUE(control.HasFormatDialog());
    const std::string frame = (temp.path() / "frame.bmp").string();
    control.SaveFrameDIB(frame);
    EXPECT_EQ(testing::summarizeBmp(frame).width, 1280);

    // The scripted dialog changes brightness while the pipeline runs. The fake io must see the
    // change at once.
    dialogs.onSourceDialog = [](DeviceControlSet& controls) { controls.setValue(V4L2_CID_BRIGHTNESS, 90); };
    control.ShowSourceDialog();
    EXPECT_EQ(v4l2->value("/dev/video0", V4L2_CID_BRIGHTNESS), 90) << "applied to the device while it runs";

    // The fake camera's element gives raw pictures only: Motion-JPEG is refused at the link, and
    // the camera goes on in its old format.
    EXPECT_THROW(control.applyFormat({"MJPG", 640, 480, 30, 1}), CaptureError);
    EXPECT_EQ(control.currentFormat(), (VideoFormat{"YUY2", 1280, 720, 15, 1}));
    control.SaveFrameDIB(frame);
    EXPECT_EQ(testing::summarizeBmp(frame).width, 1280);
    ASSERT_FALSE(events.errors.empty());
    EXPECT_EQ(events.errors.back().code, CaptureErrorCode::kFormatRefused);

    // A raw format does link, and the next saved frame has its width of 640.
    control.applyFormat({"YUY2", 640, 480, 30, 1});
    control.SaveFrameDIB(frame);
    EXPECT_EQ(testing::summarizeBmp(frame).width, 640);

    // A camera without a control table has no settings dialog, and only one format.
    control.setDriverIndex(1);
    EXPECT_FALSE(control.HasSourceDialog());
    EXPECT_FALSE(control.HasFormatDialog());
    EXPECT_THROW(control.ShowSourceDialog(), CaptureError);
}

}  // namespace
}  // namespace quintarn
