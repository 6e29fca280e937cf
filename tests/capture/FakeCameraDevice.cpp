/*
 * Defines a GStreamer device type for tests whose create_element builds its element by parsing a
 * stored launch description. A factory gives each such device a display name, caps, a class and a
 * properties structure shaped like a v4l2 provider's. The type is registered on first use, and
 * each device holds its own launch string, freed when the object finalizes.
 */
#include "FakeCameraDevice.h"

namespace quintarn::testing {
namespace {

// parent comes first, as GObject instance structs require, so a GstDevice pointer of this type can
// be cast to reach launch.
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
    auto* camera = reinterpret_cast<FakeCamera*>(device);
    GError* rawError = nullptr;
    // Floating, as a device's new element is handed out.
    GstElement* element = gst_parse_bin_from_description(camera->launch, TRUE, &rawError);
    // On a parse error the element, if one was built, is dropped and the device yields no element.
    if (const GErrorPtr error(rawError); error) {
        if (element != nullptr) {
            gst_object_unref(element);
        }
        return nullptr;
    }
    if (name != nullptr) {
        gst_object_set_name(GST_OBJECT(element), name);
    }
    return element;
}

void fakeCameraFinalize(GObject* object)
{
    g_free(reinterpret_cast<FakeCamera*>(object)->launch);
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

void fakeCameraClassInit(gpointer klass, gpointer)
{
    GST_DEVICE_CLASS(klass)->create_element = fakeCameraCreateElement;
    G_OBJECT_CLASS(klass)->finalize = fakeCameraFinalize;
}

// launch starts at null so finalizing a device that never got one frees nothing.
void fakeCameraInit(GTypeInstance* instance, gpointer)
{
    reinterpret_cast<FakeCamera*>(instance)->launch = nullptr;
}

GType fakeCameraType()
{
    static const GType type = g_type_register_static_simple(
        GST_TYPE_DEVICE, "QuintarnFakeCamera", sizeof(FakeCameraClass), fakeCameraClassInit,
        sizeof(FakeCamera), fakeCameraInit, static_cast<GTypeFlags>(0));
    return type;
}

}  // namespace

GstDevicePtr makeFakeCameraDevice(const FakeCameraDescription& description)
{
    GstCapsPtr caps(gst_caps_from_string(description.caps.c_str()));
    GstStructure* properties =
        gst_structure_new("v4l2deviceprovider", "device.api", G_TYPE_STRING, description.api.c_str(),
                          "v4l2.device.device_caps", G_TYPE_UINT, description.deviceCaps, nullptr);
    // The path goes under "device.path" when api is "v4l2" and under "api.v4l2.path" otherwise; an
    // empty path adds neither key.
    if (!description.devicePath.empty()) {
        gst_structure_set(properties, description.api == "v4l2" ? "device.path" : "api.v4l2.path",
                          G_TYPE_STRING, description.devicePath.c_str(), nullptr);
    }
    GstDevice* device = GST_DEVICE(
        g_object_new(fakeCameraType(), "display-name", description.displayName.c_str(), "caps", caps.get(),
                     "device-class", description.deviceClass.c_str(), "properties", properties, nullptr));
    gst_structure_free(properties);
    // launch is set after construction; create_element reads it only when an element is asked for.
    reinterpret_cast<FakeCamera*>(device)->launch = g_strdup(description.launch.c_str());
    return adoptGstObject(device);
}

}  // namespace quintarn::testing
