// The quintarnfakecam plugin seen the way the program sees cameras: through a GstDeviceMonitor,
// device properties and a pipeline from the device's element.

#include "capture/gst/GstPointers.h"
#include "support/FakeCameraControl.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <memory>
#include <optional>
#include <string>

namespace quintarn::testing {
namespace {

using namespace std::chrono_literals;

// Long enough for a loaded machine; the plugin reads its file every 100 ms.
constexpr auto eventWait = 5s;
// How long to watch for something that must not happen.
constexpr auto quietWait = 1s;

// Converts a wait to GStreamer nanoseconds, e.g. 500 ms gives 500 * GST_MSECOND = 500000000.
GstClockTime toClockTime(std::chrono::milliseconds duration)
{
    return static_cast<GstClockTime>(duration.count()) * GST_MSECOND;
}

std::string stringProperty(GstDevice* device, const char* key)
{
    // Reads the device's properties structure, not its GObject properties. A missing structure or
    // key gives "", so a comparison with an expected value simply fails.
    const GstStructurePtr properties(gst_device_get_properties(device));
    const char* value = properties ? gst_structure_get_string(properties.get(), key) : nullptr;
    return value != nullptr ? value : "";
}

std::string serialOf(const std::string& id)
{
    // The serial the plugin gives camera `id`, as the probe test checks for "probe-desk"; lookups
    // below match devices by it.
    return "Quintarn_Fake_" + id;
}

class FakeCameraPluginTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One control file for the process: the plugin reads its name once.
        static TemporaryFolder folder;
        // Allocated once and never freed, so the path stays valid for every fixture's control_
        // initializer in the whole suite.
        controlFile_ = new std::filesystem::path(folder.path() / "cameras");
        FakeCameraControl::useInThisProcess(*controlFile_, QUINTARN_FAKECAM_PLUGIN_DIR);
        gst_init(nullptr, nullptr);
        // An assertion failure here fails the suite setup, so no test runs against a missing
        // plugin.
        ASSERT_NE(gst_registry_find_plugin(gst_registry_get(), "quintarnfakecam"), nullptr)
            << "the plugin is not in " << QUINTARN_FAKECAM_PLUGIN_DIR;
    }

    // A monitor of video sources, not started: get_devices probes.
    static GstDeviceMonitorPtr videoSourceMonitor()
    {
        GstDeviceMonitorPtr monitor = adoptGstObject(gst_device_monitor_new());
        // Only the device class is filtered; passing no caps accepts any video source.
        gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
        return monitor;
    }

    // The probed device of camera `id`, or null.
    static GstDevicePtr probedDevice(const std::string& id)
    {
        GstDeviceMonitorPtr monitor = videoSourceMonitor();
        GList* devices = gst_device_monitor_get_devices(monitor.get());
        GstDevicePtr found;
        for (GList* item = devices; item != nullptr; item = item->next) {
            auto* device = GST_DEVICE(item->data);
            // Matching by serial ignores every other video source the monitor lists; the first
            // match wins.
            if (!found && stringProperty(device, "device.serial") == serialOf(id)) {
                found = shareGstObject(device);
            }
        }
        // Frees the list and unrefs every device in it.
        g_list_free_full(devices, gst_object_unref);
        return found;
    }

    // The next DEVICE_ADDED or DEVICE_REMOVED message about camera `id`, within eventWait.
    static GstMessagePtr nextDeviceMessage(GstBus* bus, const std::string& id)
    {
        // The deadline is fixed once, so messages about other devices shorten the time left
        // instead of restarting the wait.
        const auto deadline = std::chrono::steady_clock::now() + eventWait;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return nullptr;
            }
            GstMessagePtr message(gst_bus_timed_pop_filtered(
                bus, toClockTime(left),
                static_cast<GstMessageType>(GST_MESSAGE_DEVICE_ADDED | GST_MESSAGE_DEVICE_REMOVED)));
            // A timed pop gives null when nothing arrives before the remaining time runs out.
            if (!message) {
                return nullptr;
            }
            GstDevice* device = nullptr;
            if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_DEVICE_ADDED) {
                gst_message_parse_device_added(message.get(), &device);
            } else {
                gst_message_parse_device_removed(message.get(), &device);
            }
            // The parse functions return a reference owned by the caller; `owned` releases it at
            // the end of this pass, after the serial check.
            const GstDevicePtr owned(device);
            if (stringProperty(device, "device.serial") == serialOf(id)) {
                // Messages about other devices are dropped and the loop waits for the next one.
                return message;
            }
        }
    }

    // Returns the device as a new reference, so the device stays alive after the message is
    // released.
    static GstDevicePtr deviceOf(GstMessage* message)
    {
        GstDevice* device = nullptr;
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_DEVICE_ADDED) {
            gst_message_parse_device_added(message, &device);
        } else {
            gst_message_parse_device_removed(message, &device);
        }
        return GstDevicePtr(device);
    }

    // Every test gets its own control object on the shared file and uses camera ids no other test
    // uses, so tests do not see each other's lines.
    FakeCameraControl control_{*controlFile_};

private:
    static inline std::filesystem::path* controlFile_ = nullptr;
};

TEST_F(FakeCameraPluginTest, ProbeListsPluggedAndStalledCamerasWithUsbV4l2Properties)
{
    control_.plug("probe-desk", "Desk Camera");
    // Plugged and then unplugged, so the file lists it as unplugged; it must not be probed, just
    // like an id that was never written.
    control_.plug("probe-gone");
    control_.unplug("probe-gone");
    control_.stall("probe-stalled");

    const GstDevicePtr device = probedDevice("probe-desk");
    ASSERT_TRUE(device);
    EXPECT_TRUE(probedDevice("probe-stalled"));
    EXPECT_FALSE(probedDevice("probe-gone"));
    EXPECT_FALSE(probedDevice("probe-never-written"));

    const GCharPtr name(gst_device_get_display_name(device.get()));
    EXPECT_STREQ(name.get(), "Desk Camera");
    const GCharPtr deviceClass(gst_device_get_device_class(device.get()));
    EXPECT_STREQ(deviceClass.get(), "Video/Source");

    const GstStructurePtr properties(gst_device_get_properties(device.get()));
    ASSERT_TRUE(properties);
    struct Expected {
        const char* key;
        const char* value;
    };
    const Expected expectedStrings[] = {
        {"device.api", "v4l2"},
        {"device.bus", "usb"},
        {"device.serial", "Quintarn_Fake_probe-desk"},
        {"v4l2.device.driver", "uvcvideo"},
        {"v4l2.device.card", "Desk Camera"},
        {"device.product.name", "Desk Camera"},
        {"device.vendor.id", "1209"},
        {"device.product.id", "0001"},
    };
    for (const Expected& expected : expectedStrings) {
        const char* value = gst_structure_get_string(properties.get(), expected.key);
        EXPECT_STREQ(value, expected.value) << expected.key;
    }
    gboolean udevProbed = FALSE;
    EXPECT_TRUE(gst_structure_get_boolean(properties.get(), "udev-probed", &udevProbed));
    EXPECT_TRUE(udevProbed);

    const std::string path = stringProperty(device.get(), "device.path");
    ASSERT_EQ(path.rfind("/dev/video", 0), 0u) << path;
    // The prefix "/dev/video" is 10 characters, so "/dev/video93" gives 93; the number must be at
    // least 90.
    EXPECT_GE(std::stoi(path.substr(10)), 90) << path;
    gchar* devicePathProperty = nullptr;
    g_object_get(device.get(), "device-path", &devicePathProperty, nullptr);
    const GCharPtr ownedDevicePathProperty(devicePathProperty);
    EXPECT_EQ(path, devicePathProperty);

    const std::string busPath = stringProperty(device.get(), "device.bus_path");
    const std::string busInfo = stringProperty(device.get(), "v4l2.device.bus_info");
    EXPECT_TRUE(busPath.starts_with("pci-0000:00:14.0-usb-0:") && busPath.ends_with(":1.0")) << busPath;
    EXPECT_TRUE(busInfo.starts_with("usb-0000:00:14.0-")) << busInfo;
    // Two probed cameras must sit on different USB bus paths.
    EXPECT_NE(stringProperty(probedDevice("probe-stalled").get(), "device.bus_path"), busPath)
        << "two cameras on one USB port";

    guint capabilities = 0;
    guint deviceCaps = 0;
    ASSERT_TRUE(gst_structure_get_uint(properties.get(), "v4l2.device.capabilities", &capabilities));
    ASSERT_TRUE(gst_structure_get_uint(properties.get(), "v4l2.device.device_caps", &deviceCaps));
    // The node must offer streaming video capture.
    const guint streamingCapture = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    EXPECT_EQ(deviceCaps & streamingCapture, streamingCapture);
    // V4L2_CAP_DEVICE_CAPS in capabilities signals that the device_caps field is filled in, so
    // both fields are checked.
    EXPECT_EQ(capabilities & (streamingCapture | V4L2_CAP_DEVICE_CAPS),
              streamingCapture | V4L2_CAP_DEVICE_CAPS);

    const GstCapsPtr caps(gst_device_get_caps(device.get()));
    // Each of the two formats must be offered at both sizes at 30/1.
    for (const char* wanted : {"video/x-raw,format=YUY2,width=640,height=480,framerate=30/1",
                               "video/x-raw,format=YUY2,width=320,height=240,framerate=30/1",
                               "video/x-raw,format=I420,width=640,height=480,framerate=30/1",
                               "video/x-raw,format=I420,width=320,height=240,framerate=30/1"}) {
        const GstCapsPtr wantedCaps(gst_caps_from_string(wanted));
        EXPECT_TRUE(gst_caps_can_intersect(caps.get(), wantedCaps.get())) << wanted;
    }
    const GstCapsPtr rgb(gst_caps_from_string("video/x-raw,format=RGB"));
    // RGB must not be offered at all.
    EXPECT_FALSE(gst_caps_can_intersect(caps.get(), rgb.get()));
}

TEST_F(FakeCameraPluginTest, StartedMonitorPostsAddAndRemoveAndAReplugGetsANewNode)
{
    GstDeviceMonitorPtr monitor = videoSourceMonitor();
    // Starting the monitor starts the provider, which from then on posts DEVICE_ADDED and
    // DEVICE_REMOVED messages on the monitor's bus.
    ASSERT_TRUE(gst_device_monitor_start(monitor.get()));
    const GstBusPtr bus(gst_device_monitor_get_bus(monitor.get()));

    control_.plug("hotplug");
    GstMessagePtr added = nextDeviceMessage(bus.get(), "hotplug");
    ASSERT_TRUE(added) << "no DEVICE_ADDED after plugging";
    ASSERT_EQ(GST_MESSAGE_TYPE(added.get()), GST_MESSAGE_DEVICE_ADDED);
    const GstDevicePtr first = deviceOf(added.get());
    const std::string firstPath = stringProperty(first.get(), "device.path");

    control_.unplug("hotplug");
    GstMessagePtr removed = nextDeviceMessage(bus.get(), "hotplug");
    ASSERT_TRUE(removed) << "no DEVICE_REMOVED after unplugging";
    ASSERT_EQ(GST_MESSAGE_TYPE(removed.get()), GST_MESSAGE_DEVICE_REMOVED);
    // The removal must name the same device object the addition named.
    EXPECT_EQ(deviceOf(removed.get()).get(), first.get());

    control_.plug("hotplug");
    GstMessagePtr addedAgain = nextDeviceMessage(bus.get(), "hotplug");
    ASSERT_TRUE(addedAgain) << "no DEVICE_ADDED after plugging again";
    ASSERT_EQ(GST_MESSAGE_TYPE(addedAgain.get()), GST_MESSAGE_DEVICE_ADDED);
    const GstDevicePtr second = deviceOf(addedAgain.get());
    // A replug gives a new device object on a new node, but on the same bus path and with the same
    // serial.
    EXPECT_NE(second.get(), first.get());
    EXPECT_NE(stringProperty(second.get(), "device.path"), firstPath);
    EXPECT_EQ(stringProperty(second.get(), "device.bus_path"),
              stringProperty(first.get(), "device.bus_path"));
    EXPECT_EQ(stringProperty(second.get(), "device.serial"), serialOf("hotplug"));

    // Stopping explicitly stops the provider before the monitor and the devices are released.
    gst_device_monitor_stop(monitor.get());
}

// <device element> ! video/x-raw,format=YUY2,width=320,height=240 ! appsink, as the program builds it.
class CameraPipeline {
public:
    explicit CameraPipeline(GstDevice* device)
        : pipeline_(adoptGstObject(gst_pipeline_new(nullptr))),
          source_(adoptGstObject(gst_device_create_element(device, nullptr)))
    {
        GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
        const GstCapsPtr caps(gst_caps_from_string("video/x-raw,format=YUY2,width=320,height=240"));
        g_object_set(filter, "caps", caps.get(), nullptr);
        sink_ = gst_element_factory_make("appsink", nullptr);
        // One picture kept, the newest: a test asks whether pictures still come, not for each one.
        g_object_set(sink_, "max-buffers", 1u, "drop", TRUE, "sync", FALSE, nullptr);
        // The bin takes a reference to each element added to it; the extra reference on the source
        // leaves source_'s own reference in place for source().
        gst_bin_add_many(GST_BIN(pipeline_.get()), GST_ELEMENT(gst_object_ref(source_.get())), filter, sink_,
                         nullptr);
        gst_element_link_many(source_.get(), filter, sink_, nullptr);
        bus_.reset(gst_element_get_bus(pipeline_.get()));
    }
    // The pipeline is set to NULL first, so its streaming threads stop before the members release
    // their references.
    ~CameraPipeline() { gst_element_set_state(pipeline_.get(), GST_STATE_NULL); }
    CameraPipeline(const CameraPipeline&) = delete;
    CameraPipeline& operator=(const CameraPipeline&) = delete;

    GstStateChangeReturn play() { return gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING); }
    GstElement* source() const { return source_.get(); }

    GstSamplePtr nextPicture(std::chrono::milliseconds wait)
    {
        // Null when no sample arrives within `wait`.
        return GstSamplePtr(gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), toClockTime(wait)));
    }
    // Waits until no picture has come for `gap`, giving up after eventWait.
    bool waitForPicturesToStop(std::chrono::milliseconds gap)
    {
        const auto deadline = std::chrono::steady_clock::now() + eventWait;
        // Each pull waits up to `gap`; a null result means a whole gap passed without a picture.
        // With a 500 ms gap this returns true after 500 ms of silence, or false if pictures keep
        // coming for the full eventWait.
        while (std::chrono::steady_clock::now() < deadline) {
            if (!nextPicture(gap)) {
                return true;
            }
        }
        return false;
    }
    GstMessagePtr nextError(std::chrono::milliseconds wait)
    {
        // With a zero wait this only checks errors already on the bus.
        return GstMessagePtr(gst_bus_timed_pop_filtered(bus_.get(), toClockTime(wait), GST_MESSAGE_ERROR));
    }

private:
    GstElementPtr pipeline_;
    GstElementPtr source_;
    GstElement* sink_ = nullptr;  // Owned by the pipeline.
    GstBusPtr bus_;
};

struct ParsedError {
    GErrorPtr error;
    GCharPtr debug;
};

// The error and the debug string returned by the parse are owned by the caller and are wrapped
// here so they are freed.
ParsedError parseError(GstMessage* message)
{
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    return ParsedError{GErrorPtr(error), GCharPtr(debug)};
}

TEST_F(FakeCameraPluginTest, PluggedCameraDeliversPicturesAndAStalledOneNothingWithoutError)
{
    control_.plug("stream");
    const GstDevicePtr device = probedDevice("stream");
    ASSERT_TRUE(device);
    CameraPipeline pipeline(device.get());
    ASSERT_NE(pipeline.play(), GST_STATE_CHANGE_FAILURE);

    const GstSamplePtr picture = pipeline.nextPicture(eventWait);
    ASSERT_TRUE(picture) << "no picture from a plugged camera";
    const GstStructure* format = gst_caps_get_structure(gst_sample_get_caps(picture.get()), 0);
    EXPECT_STREQ(gst_structure_get_string(format, "format"), "YUY2");

    control_.stall("stream");
    // The appsink may still hold one picture from before the stall, so the test first waits for a
    // quiet gap before checking that nothing arrives.
    ASSERT_TRUE(pipeline.waitForPicturesToStop(500ms)) << "pictures keep coming from a stalled camera";
    EXPECT_FALSE(pipeline.nextPicture(quietWait)) << "a picture from a stalled camera";
    // A zero wait checks whether the stall produced any error up to this point.
    const GstMessagePtr error = pipeline.nextError(0ms);
    EXPECT_FALSE(error) << "a stalled camera posted an error";

    control_.resume("stream");
    EXPECT_TRUE(pipeline.nextPicture(eventWait)) << "no picture after the camera resumed";
}

TEST_F(FakeCameraPluginTest, UnpluggedWhileRunningPostsOneReadErrorLikeV4l2srcAndStaysSilent)
{
    control_.plug("yanked");
    const GstDevicePtr device = probedDevice("yanked");
    ASSERT_TRUE(device);
    CameraPipeline pipeline(device.get());
    ASSERT_NE(pipeline.play(), GST_STATE_CHANGE_FAILURE);
    ASSERT_TRUE(pipeline.nextPicture(eventWait)) << "no picture from a plugged camera";

    control_.unplug("yanked");
    const GstMessagePtr error = pipeline.nextError(eventWait);
    ASSERT_TRUE(error) << "no error after the camera was unplugged";
    // The error must come from the source element, as a camera read failure would.
    EXPECT_EQ(GST_MESSAGE_SRC(error.get()), GST_OBJECT(pipeline.source()));
    const ParsedError parsed = parseError(error.get());
    EXPECT_EQ(parsed.error->domain, GST_RESOURCE_ERROR);
    EXPECT_EQ(parsed.error->code, GST_RESOURCE_ERROR_READ);
    EXPECT_STREQ(parsed.error->message, "Could not read from resource.");
    EXPECT_NE(std::string(parsed.debug.get()).find("poll error 1: No such device (19)"), std::string::npos)
        << parsed.debug.get();

    // The picture kept before the error may still be waiting; none may follow it, even after a replug.
    pipeline.nextPicture(0ms);
    // After a replug, the element that reported the camera gone must stay silent.
    control_.plug("yanked");
    EXPECT_FALSE(pipeline.nextPicture(quietWait)) << "a picture after the camera was reported gone";
    EXPECT_FALSE(pipeline.nextError(0ms)) << "a second error";
}

TEST_F(FakeCameraPluginTest, AFailingCameraStaysListedWhileItsRunningElementPostsTheReadError)
{
    control_.plug("failing");
    const GstDevicePtr device = probedDevice("failing");
    ASSERT_TRUE(device);
    CameraPipeline pipeline(device.get());
    ASSERT_NE(pipeline.play(), GST_STATE_CHANGE_FAILURE);
    ASSERT_TRUE(pipeline.nextPicture(eventWait)) << "no picture from a plugged camera";

    control_.fail("failing");
    const GstMessagePtr error = pipeline.nextError(eventWait);
    ASSERT_TRUE(error) << "no error after the camera failed";
    const ParsedError parsed = parseError(error.get());
    EXPECT_EQ(parsed.error->domain, GST_RESOURCE_ERROR);
    EXPECT_EQ(parsed.error->code, GST_RESOURCE_ERROR_READ);
    EXPECT_NE(std::string(parsed.debug.get()).find("poll error 1: No such device (19)"), std::string::npos)
        << parsed.debug.get();
    // While failing, the camera is still probed, on the same node as before.
    const GstDevicePtr listed = probedDevice("failing");
    ASSERT_TRUE(listed) << "a failing camera is still listed until it is unplugged";
    EXPECT_EQ(stringProperty(listed.get(), "device.path"), stringProperty(device.get(), "device.path"))
        << "on the same node";

    control_.unplug("failing");
    // Only the unplug removes it from the list.
    EXPECT_FALSE(probedDevice("failing"));
}

TEST_F(FakeCameraPluginTest, ElementOfAnUnpluggedCameraFailsToStartWithTheNotFoundError)
{
    control_.plug("absent");
    const GstDevicePtr device = probedDevice("absent");
    ASSERT_TRUE(device);
    const std::string path = stringProperty(device.get(), "device.path");
    control_.unplug("absent");

    // The element is created from a device probed while the camera was present, but it starts
    // after the unplug.
    CameraPipeline pipeline(device.get());
    EXPECT_EQ(pipeline.play(), GST_STATE_CHANGE_FAILURE);
    const GstMessagePtr error = pipeline.nextError(eventWait);
    ASSERT_TRUE(error);
    const ParsedError parsed = parseError(error.get());
    EXPECT_EQ(parsed.error->domain, GST_RESOURCE_ERROR);
    EXPECT_EQ(parsed.error->code, GST_RESOURCE_ERROR_NOT_FOUND);
    // The message names the device's own node path.
    EXPECT_EQ(std::string(parsed.error->message), "Cannot identify device '" + path + "'.");
    EXPECT_NE(std::string(parsed.debug.get()).find("system error: No such file or directory"),
              std::string::npos)
        << parsed.debug.get();
}

TEST_F(FakeCameraPluginTest, ElementOfAnEarlierDeviceFollowsTheCameraPluggedAgain)
{
    control_.plug("again");
    const GstDevicePtr earlier = probedDevice("again");
    ASSERT_TRUE(earlier);
    control_.unplug("again");
    // Seen unplugged before the plug: a reading that misses the unplug sees the same device still there.
    ASSERT_FALSE(probedDevice("again"));
    control_.plug("again");
    const GstDevicePtr later = probedDevice("again");
    ASSERT_TRUE(later);
    // The replugged camera appears on a new node.
    EXPECT_NE(stringProperty(later.get(), "device.path"), stringProperty(earlier.get(), "device.path"));

    // The element comes from the earlier device, yet it streams from the replugged camera because
    // the element follows the camera id.
    CameraPipeline pipeline(earlier.get());
    ASSERT_NE(pipeline.play(), GST_STATE_CHANGE_FAILURE);
    EXPECT_TRUE(pipeline.nextPicture(eventWait));
}

}  // namespace
}  // namespace quintarn::testing
