/*
 * Defines the GObject type behind each fake camera GstDevice. A C++ DeviceData holding the camera
 * id and device path is embedded in the C instance struct. GObject allocates and frees that memory
 * without running C++ constructors, so DeviceData is built with placement new in _init and
 * destroyed by hand in _finalize. newFakeCameraDevice creates the device with its display name,
 * caps, class and properties, then fills DeviceData; get_property exposes the path as
 * "device-path", and create_element passes both fields to newFakeCameraSource.
 */
#include "FakeCameraDevice.h"

#include "CameraDescription.h"
#include "FakeCameraSource.h"

#include <new>
#include <string>

namespace {

struct DeviceData {
    std::string cameraId;
    std::string devicePath;
};

enum { PROP_DEVICE_PATH = 1 };

}  // namespace

struct _QuintarnFakeCameraDevice {
    GstDevice parent;
    DeviceData data;
};

G_DEFINE_TYPE(QuintarnFakeCameraDevice, quintarn_fake_camera_device, GST_TYPE_DEVICE)

static void quintarn_fake_camera_device_init(QuintarnFakeCameraDevice* self)
{
    // Without this the std::string members would be unconstructed raw memory when
    // newFakeCameraDevice assigns to them.
    new (&self->data) DeviceData();
}

static void quintarn_fake_camera_device_finalize(GObject* object)
{
    // The strings are destroyed before chaining up; GObject frees the instance memory afterwards.
    QUINTARN_FAKE_CAMERA_DEVICE(object)->data.~DeviceData();
    G_OBJECT_CLASS(quintarn_fake_camera_device_parent_class)->finalize(object);
}

static void quintarn_fake_camera_device_get_property(GObject* object, guint id, GValue* value,
                                                     GParamSpec* property)
{
    if (id == PROP_DEVICE_PATH) {
        g_value_set_string(value, QUINTARN_FAKE_CAMERA_DEVICE(object)->data.devicePath.c_str());
    } else {
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    }
}

static GstElement* quintarn_fake_camera_device_create_element(GstDevice* device, const gchar* name)
{
    const DeviceData& data = QUINTARN_FAKE_CAMERA_DEVICE(device)->data;
    // The element gets the camera id and path rather than this device object, so it is tied to the
    // camera and not to this particular device.
    return quintarn::fakecam::newFakeCameraSource(data.cameraId, data.devicePath, name);
}

static void quintarn_fake_camera_device_class_init(QuintarnFakeCameraDeviceClass* klass)
{
    GObjectClass* objectClass = G_OBJECT_CLASS(klass);
    objectClass->finalize = quintarn_fake_camera_device_finalize;
    objectClass->get_property = quintarn_fake_camera_device_get_property;
    // The property is read-only and there is no set_property: the path comes only from DeviceData,
    // which newFakeCameraDevice fills.
    g_object_class_install_property(
        objectClass, PROP_DEVICE_PATH,
        g_param_spec_string("device-path", "Device Path", "The path of the device node", "",
                            static_cast<GParamFlags>(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));
    GST_DEVICE_CLASS(klass)->create_element = quintarn_fake_camera_device_create_element;
}

namespace quintarn::fakecam {

GstDevice* newFakeCameraDevice(const PresentCamera& camera)
{
    const GstCapsPtr caps = CameraDescription::caps();
    const GstStructurePtr properties = CameraDescription::properties(camera);
    auto* device = QUINTARN_FAKE_CAMERA_DEVICE(
        g_object_new(QUINTARN_TYPE_FAKE_CAMERA_DEVICE, "display-name", camera.displayName.c_str(), "caps",
                     caps.get(), "device-class", "Video/Source", "properties", properties.get(), nullptr));
    // These fields are set after g_object_new because they are not construct properties;
    // create_element and get_property read them.
    device->data.cameraId = camera.id;
    device->data.devicePath = camera.devicePath();
    return GST_DEVICE(device);
}

}  // namespace quintarn::fakecam
