// The "quintarnfakecam" plugin: fake USB cameras for tests, driven by the file named in
// QUINTARN_FAKECAM_CONTROL (see ControlFileContents.h).

// GST_PLUGIN_DEFINE names the plugin's gettext package after PACKAGE.
#define PACKAGE "quintarn-fakecam"

#include "FakeCameraDeviceProvider.h"
#include "FakeCameraRegistry.h"
#include "FakeCameraSource.h"

#include <gst/gst.h>

static gboolean registerFakeCameras(GstPlugin* plugin)
{
    // Starts reading the control file, once per process.
    quintarn::fakecam::FakeCameraRegistry::instance();
    return gst_element_register(plugin, "quintarnfakecamsrc", GST_RANK_NONE,
                                QUINTARN_TYPE_FAKE_CAMERA_SOURCE) &&
           gst_device_provider_register(plugin, "quintarnfakecamdeviceprovider", GST_RANK_PRIMARY,
                                        QUINTARN_TYPE_FAKE_CAMERA_DEVICE_PROVIDER);
}

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, quintarnfakecam,
                  "Fake USB cameras for Quintarn's tests", registerFakeCameras, "0.1.0", "GPL", "Quintarn",
                  "https://example.invalid/quintarn")
