/*
 * Defines a GStreamer bin element whose live videotestsrc feeds a capsfilter, exposed through a
 * ghost "src" pad. A buffer probe on the videotestsrc output asks FakeCameraRegistry for the
 * camera's state on every buffer. It passes or drops the buffer, and posts a single read error
 * when the camera is gone. The "camera-id" and "device" properties live in a C++ SourceData under
 * a mutex. Leaving NULL copies the id for the streaming thread, refreshes the registry and fails
 * the change if the camera is absent. SourceData is built by placement new in init and destroyed
 * by hand in finalize, because GObject runs no C++ constructors.
 */
#include "FakeCameraSource.h"

#include "CameraDescription.h"
#include "FakeCameraRegistry.h"
#include "capture/gst/GstPointers.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <new>

namespace {

using quintarn::fakecam::CameraState;
using quintarn::fakecam::FakeCameraRegistry;

// C++ state kept inside the GObject instance; its lifetime is managed by hand in init and
// finalize.
struct SourceData {
    // Guards the properties, which the application may read while the element streams.
    std::mutex propertiesMutex;
    std::string cameraId;
    std::string devicePath;
    // The id the running element follows, fixed when it leaves NULL so the streaming thread needs
    // no lock for it.
    std::string runningCameraId;
    // Set once the element has reported its camera gone; it stays dead from then on, as v4l2src does.
    std::atomic<bool> reportedGone{false};
};

// Property ids start at 1 because GObject rejects id 0.
enum { PROP_CAMERA_ID = 1, PROP_DEVICE };

}  // namespace

// The parent must come first so the GObject and GstBin casts of a pointer to this struct work.
struct _QuintarnFakeCameraSource {
    GstBin parent;
    SourceData data;
};

G_DEFINE_TYPE(QuintarnFakeCameraSource, quintarn_fake_camera_source, GST_TYPE_BIN)

static GstPadProbeReturn passPicturesOfLiveCamera(GstPad*, GstPadProbeInfo*, gpointer userData)
{
    // userData is the element itself, as passed when the probe was added.
    auto* self = static_cast<QuintarnFakeCameraSource*>(userData);
    SourceData& data = self->data;
    // Checked before the registry, so a camera that comes back does not revive an element that has
    // already reported it gone.
    if (data.reportedGone.load()) {
        return GST_PAD_PROBE_DROP;
    }
    // runningCameraId is read without a lock; it is written only on NULL to READY, before any
    // buffer flows.
    switch (FakeCameraRegistry::instance().stateOf(data.runningCameraId)) {
    case CameraState::Plugged:
        return GST_PAD_PROBE_OK;
    case CameraState::Stalled:
        // Stalled drops pictures without a message; they pass again once the state returns to
        // Plugged.
        return GST_PAD_PROBE_DROP;
    case CameraState::Failing:
    case CameraState::Unplugged:
        // exchange lets only the first such buffer post the error; later buffers just drop.
        if (!data.reportedGone.exchange(true)) {
            // What v4l2src's buffer pool reports when poll() fails on a node whose camera went away.
            GST_ELEMENT_ERROR(self, RESOURCE, READ, (nullptr),
                              ("poll error %d: %s (%d)", 1, g_strerror(ENODEV), ENODEV));
        }
        return GST_PAD_PROBE_DROP;
    }
    // Reached only for a value outside the listed states.
    return GST_PAD_PROBE_DROP;
}

static void quintarn_fake_camera_source_init(QuintarnFakeCameraSource* self)
{
    // GObject gives zero-filled memory and runs no constructor, so the mutex, strings and atomic
    // must be built here.
    new (&self->data) SourceData();

    GstElement* pictures = gst_element_factory_make("videotestsrc", "pictures");
    g_object_set(pictures, "is-live", TRUE, "pattern", 18 /* ball */, nullptr);
    GstElement* formats = gst_element_factory_make("capsfilter", "formats");
    // The caps limit the test pictures to the fake camera's formats, and the ghost pad passes
    // those on.
    const quintarn::GstCapsPtr caps = quintarn::fakecam::CameraDescription::caps();
    g_object_set(formats, "caps", caps.get(), nullptr);
    gst_bin_add_many(GST_BIN(self), pictures, formats, nullptr);
    gst_element_link(pictures, formats);

    const quintarn::GstPadPtr picturesPad(gst_element_get_static_pad(pictures, "src"));
    // The probe sits before the capsfilter and holds self without a destroy notify; the pad
    // belongs to a child of self, so it cannot outlive it.
    gst_pad_add_probe(picturesPad.get(), GST_PAD_PROBE_TYPE_BUFFER, passPicturesOfLiveCamera, self, nullptr);

    const quintarn::GstPadPtr formatsPad(gst_element_get_static_pad(formats, "src"));
    // The ghost pad's name matches the always "src" template added in class_init.
    gst_element_add_pad(GST_ELEMENT(self), gst_ghost_pad_new("src", formatsPad.get()));
}

static void quintarn_fake_camera_source_finalize(GObject* object)
{
    // Pairs with the placement new in init and must run before the parent's finalize frees the
    // instance memory.
    QUINTARN_FAKE_CAMERA_SOURCE(object)->data.~SourceData();
    G_OBJECT_CLASS(quintarn_fake_camera_source_parent_class)->finalize(object);
}

static void quintarn_fake_camera_source_set_property(GObject* object, guint id, const GValue* value,
                                                     GParamSpec* property)
{
    SourceData& data = QUINTARN_FAKE_CAMERA_SOURCE(object)->data;
    // The application may set properties while a state change is reading them.
    const std::lock_guard lock(data.propertiesMutex);
    const char* text = g_value_get_string(value);
    switch (id) {
    case PROP_CAMERA_ID:
        // A null string is stored as empty.
        data.cameraId = text != nullptr ? text : "";
        break;
    case PROP_DEVICE:
        data.devicePath = text != nullptr ? text : "";
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    }
}

static void quintarn_fake_camera_source_get_property(GObject* object, guint id, GValue* value,
                                                     GParamSpec* property)
{
    SourceData& data = QUINTARN_FAKE_CAMERA_SOURCE(object)->data;
    const std::lock_guard lock(data.propertiesMutex);
    switch (id) {
    case PROP_CAMERA_ID:
        g_value_set_string(value, data.cameraId.c_str());
        break;
    case PROP_DEVICE:
        g_value_set_string(value, data.devicePath.c_str());
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    }
}

static GstStateChangeReturn quintarn_fake_camera_source_change_state(GstElement* element,
                                                                     GstStateChange transition)
{
    auto* self = QUINTARN_FAKE_CAMERA_SOURCE(element);
    SourceData& data = self->data;
    if (transition == GST_STATE_CHANGE_NULL_TO_READY) {
        std::string devicePath;
        {
            const std::lock_guard lock(data.propertiesMutex);
            // Copied under the lock so the streaming thread can later read runningCameraId without
            // one.
            data.runningCameraId = data.cameraId;
            devicePath = data.devicePath;
        }
        // Reset so an element that goes back to NULL and starts again can report once more.
        data.reportedGone = false;
        FakeCameraRegistry& registry = FakeCameraRegistry::instance();
        // Reads the control file now, so the check below does not use a state up to one reading
        // interval old.
        registry.refresh();
        if (registry.stateOf(data.runningCameraId) == CameraState::Unplugged) {
            // What v4l2src reports when it opens a node that does not exist (stat() fails).
            GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND, ("Cannot identify device '%s'.", devicePath.c_str()),
                              ("system error: %s", g_strerror(ENOENT)));
            // Returns without chaining up, so the children never leave NULL.
            return GST_STATE_CHANGE_FAILURE;
        }
    }
    // Every other transition, and a NULL to READY that passed the check, goes to GstBin.
    return GST_ELEMENT_CLASS(quintarn_fake_camera_source_parent_class)->change_state(element, transition);
}

static void quintarn_fake_camera_source_class_init(QuintarnFakeCameraSourceClass* klass)
{
    GObjectClass* objectClass = G_OBJECT_CLASS(klass);
    objectClass->finalize = quintarn_fake_camera_source_finalize;
    objectClass->set_property = quintarn_fake_camera_source_set_property;
    objectClass->get_property = quintarn_fake_camera_source_get_property;
    const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS);
    g_object_class_install_property(
        objectClass, PROP_CAMERA_ID,
        g_param_spec_string("camera-id", "Camera id", "The fake camera's id in the control file", "", flags));
    g_object_class_install_property(objectClass, PROP_DEVICE,
                                    g_param_spec_string("device", "Device", "The camera's node", "", flags));

    GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
    elementClass->change_state = quintarn_fake_camera_source_change_state;
    gst_element_class_set_static_metadata(
        elementClass, "Quintarn fake camera", "Source/Video",
        "A camera for tests that can be plugged, unplugged, stalled and made to fail", "Quintarn");
    // A broad template; the formats actually offered come from the capsfilter.
    static GstStaticPadTemplate sourceTemplate =
        GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw"));
    gst_element_class_add_static_pad_template(elementClass, &sourceTemplate);
}

namespace quintarn::fakecam {

GstElement* newFakeCameraSource(const std::string& cameraId, const std::string& devicePath, const char* name)
{
    // The three properties go through set_property during construction, after init has built
    // SourceData.
    return GST_ELEMENT(g_object_new(QUINTARN_TYPE_FAKE_CAMERA_SOURCE, "name", name, "camera-id",
                                    cameraId.c_str(), "device", devicePath.c_str(), nullptr));
}

}  // namespace quintarn::fakecam
