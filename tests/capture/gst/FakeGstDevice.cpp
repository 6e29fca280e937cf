/*
 * Builds GstDevice objects by hand for tests, with no camera present. A GObject subclass of
 * GstDevice creates its element by parsing a stored gst-launch description, and property
 * structures are shaped like those of GStreamer's V4L2 provider or PipeWire's.
 * makeFakeCameraDevice registers the subclass on first use, constructs an instance with display
 * name, caps, class and properties, then stores a copy of the launch string that finalize frees.
 */
#include "FakeGstDevice.h"

#include <cstdio>

namespace quintarn::testing {
namespace {

// The parent instance comes first, so casting between GstDevice* and FakeCamera* is valid.
// `launch` is owned and released with g_free in finalize.
struct FakeCamera {
    GstDevice parent;
    gchar* launch;
};

struct FakeCameraClass {
    GstDeviceClass parentClass;
};

GType fakeCameraType();

GstElement* fakeCameraCreateElement(GstDevice* device, const gchar* name)
{
    // Valid because this function is installed as create_element only on this class.
    auto* camera = reinterpret_cast<FakeCamera*>(device);
    GError* rawError = nullptr;
    // Floating, as a device's new element is handed out.
    GstElement* element = gst_parse_bin_from_description(camera->launch, TRUE, &rawError);
    // On a parse error any partial element is dropped and nullptr is returned.
    if (const GErrorPtr error(rawError); error) {
        if (element != nullptr) {
            gst_object_unref(element);
        }
        return nullptr;
    }
    // The name may be null, in which case the parser's own name for the bin is kept.
    if (name != nullptr) {
        gst_object_set_name(GST_OBJECT(element), name);
    }
    return element;
}

void fakeCameraFinalize(GObject* object)
{
    g_free(reinterpret_cast<FakeCamera*>(object)->launch);
    // Chains up to the parent class's finalize after freeing this type's own field; skipping it
    // would leave GstDevice's resources unreleased.
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void fakeCameraClassInit(gpointer klass, gpointer)
{
    GST_DEVICE_CLASS(klass)->create_element = fakeCameraCreateElement;
    G_OBJECT_CLASS(klass)->finalize = fakeCameraFinalize;
}

void fakeCameraInit(GTypeInstance* instance, gpointer)
{
    reinterpret_cast<FakeCamera*>(instance)->launch = nullptr;
}

GType fakeCameraType()
{
    // The function-local static registers the type only once, even with concurrent first calls;
    // registering the same type name again would fail.
    static const GType type = g_type_register_static_simple(
        GST_TYPE_DEVICE, "QuintarnFakeCamera", sizeof(FakeCameraClass), fakeCameraClassInit,
        sizeof(FakeCamera), fakeCameraInit, static_cast<GTypeFlags>(0));
    return type;
}

GstStructure* v4l2ProviderProperties(const FakeCameraDescription& description)
{
    GstStructure* properties = gst_structure_new(
        "v4l2deviceprovider", "device.api", G_TYPE_STRING, "v4l2", "v4l2.device.device_caps", G_TYPE_UINT,
        description.deviceCaps, "v4l2.device.driver", G_TYPE_STRING, "uvcvideo", "v4l2.device.card",
        G_TYPE_STRING, description.displayName.c_str(), nullptr);
    // The node path and the udev-probed flag are added only when a path is given.
    if (!description.devicePath.empty()) {
        gst_structure_set(properties, "device.path", G_TYPE_STRING, description.devicePath.c_str(),
                          "udev-probed", G_TYPE_BOOLEAN, TRUE, nullptr);
    }
    return properties;
}

GstStructure* pipeWireProviderProperties(const FakeCameraDescription& description)
{
    GstStructure* properties = gst_structure_new(
        "pipewire-proplist", "media.class", G_TYPE_STRING, "Video/Source", "media.role", G_TYPE_STRING,
        "Camera", "node.description", G_TYPE_STRING, description.displayName.c_str(), nullptr);
    if (!description.devicePath.empty()) {
        // "/dev/video4" gives "video4". Without a slash, rfind returns npos, and npos + 1 wraps to
        // 0, so the whole string is used.
        const std::string node = description.devicePath.substr(description.devicePath.rfind('/') + 1);
        char deviceCaps[16];
        // All PipeWire values are strings, so the number is written as eight hex digits: the
        // default 0x04200001 becomes "04200001".
        std::snprintf(deviceCaps, sizeof deviceCaps, "%08x", description.deviceCaps);
        gst_structure_set(properties, "device.api", G_TYPE_STRING, "v4l2", "api.v4l2.path", G_TYPE_STRING,
                          description.devicePath.c_str(), "object.path", G_TYPE_STRING,
                          ("v4l2:" + description.devicePath).c_str(), "node.name", G_TYPE_STRING,
                          ("v4l2_input.pci-0000_00_14.0-usb-0_1_1.0." + node).c_str(), "factory.name",
                          G_TYPE_STRING, "api.v4l2.source", "api.v4l2.cap.driver", G_TYPE_STRING, "uvcvideo",
                          "api.v4l2.cap.device_caps", G_TYPE_STRING, deviceCaps, nullptr);
    }
    return properties;
}

}  // namespace

GstDevicePtr makeFakeCameraDevice(const FakeCameraDescription& description)
{
    GstCapsPtr caps(gst_caps_from_string(description.caps.c_str()));
    GstStructure* properties = description.provider == "pipewire" ? pipeWireProviderProperties(description)
                                                                  : v4l2ProviderProperties(description);
    GstDevice* device = GST_DEVICE(
        g_object_new(fakeCameraType(), "display-name", description.displayName.c_str(), "caps", caps.get(),
                     "device-class", description.deviceClass.c_str(), "properties", properties, nullptr));
    // The caller's structure is released once the device is constructed.
    gst_structure_free(properties);
    // Set after construction because `launch` is not a GObject property. create_element reads it
    // later.
    reinterpret_cast<FakeCamera*>(device)->launch = g_strdup(description.launch.c_str());
    return adoptGstObject(device);
}

}  // namespace quintarn::testing
