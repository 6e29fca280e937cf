/*
 * Defines the GstDeviceProvider type for fake cameras. The instance embeds a FakeCameraDeviceList,
 * built with placement new in _init and destroyed by hand in _finalize. probe answers one-off
 * queries: it refreshes the registry and builds a new device for each present camera. start and
 * stop hand continuous tracking to the embedded list. class_init installs these vfuncs and the
 * provider's metadata.
 */
#include "FakeCameraDeviceProvider.h"

#include "FakeCameraDevice.h"
#include "FakeCameraDeviceList.h"
#include "FakeCameraRegistry.h"

#include <new>

struct _QuintarnFakeCameraDeviceProvider {
    GstDeviceProvider parent;
    quintarn::fakecam::FakeCameraDeviceList devices;
};

G_DEFINE_TYPE(QuintarnFakeCameraDeviceProvider, quintarn_fake_camera_device_provider,
              GST_TYPE_DEVICE_PROVIDER)

static void quintarn_fake_camera_device_provider_init(QuintarnFakeCameraDeviceProvider* self)
{
    // The list keeps this provider pointer for add and remove calls; it lives inside the provider,
    // so it cannot outlive it.
    new (&self->devices) quintarn::fakecam::FakeCameraDeviceList(GST_DEVICE_PROVIDER(self));
}

static void quintarn_fake_camera_device_provider_finalize(GObject* object)
{
    using quintarn::fakecam::FakeCameraDeviceList;
    // The list's destructor calls stop, which deregisters it from the registry before the parent
    // finalize frees the instance.
    QUINTARN_FAKE_CAMERA_DEVICE_PROVIDER(object)->devices.~FakeCameraDeviceList();
    G_OBJECT_CLASS(quintarn_fake_camera_device_provider_parent_class)->finalize(object);
}

static GList* quintarn_fake_camera_device_provider_probe(GstDeviceProvider*)
{
    quintarn::fakecam::FakeCameraRegistry& registry = quintarn::fakecam::FakeCameraRegistry::instance();
    // refresh is called before presentCameras, so the devices come from the refreshed registry
    // rather than its last update.
    registry.refresh();
    GList* devices = nullptr;
    for (const quintarn::fakecam::PresentCamera& camera : registry.presentCameras()) {
        // The list owns full references, as the v4l2 provider's probe gives them.
        devices =
            g_list_prepend(devices, gst_object_ref_sink(quintarn::fakecam::newFakeCameraDevice(camera)));
    }
    // Prepending costs constant time per camera, and the final reverse restores the order of
    // presentCameras.
    return g_list_reverse(devices);
}

static gboolean quintarn_fake_camera_device_provider_start(GstDeviceProvider* provider)
{
    QUINTARN_FAKE_CAMERA_DEVICE_PROVIDER(provider)->devices.start();
    // Start always reports success; the list itself has nothing that can fail.
    return TRUE;
}

static void quintarn_fake_camera_device_provider_stop(GstDeviceProvider* provider)
{
    QUINTARN_FAKE_CAMERA_DEVICE_PROVIDER(provider)->devices.stop();
}

static void quintarn_fake_camera_device_provider_class_init(QuintarnFakeCameraDeviceProviderClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = quintarn_fake_camera_device_provider_finalize;
    GstDeviceProviderClass* providerClass = GST_DEVICE_PROVIDER_CLASS(klass);
    providerClass->probe = quintarn_fake_camera_device_provider_probe;
    providerClass->start = quintarn_fake_camera_device_provider_start;
    providerClass->stop = quintarn_fake_camera_device_provider_stop;
    gst_device_provider_class_set_static_metadata(providerClass, "Quintarn fake camera device provider",
                                                  "Video/Source", "Lists the fake cameras of a control file",
                                                  "Quintarn");
}
