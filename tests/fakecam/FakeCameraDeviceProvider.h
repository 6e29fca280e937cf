#pragma once

#include <gst/gst.h>

G_BEGIN_DECLS

// Lists the fake cameras that are plugged, stalled or failing ("Video/Source", rank primary) and,
// once started, adds and removes devices as the control file changes.
#define QUINTARN_TYPE_FAKE_CAMERA_DEVICE_PROVIDER (quintarn_fake_camera_device_provider_get_type())
G_DECLARE_FINAL_TYPE(QuintarnFakeCameraDeviceProvider, quintarn_fake_camera_device_provider, QUINTARN,
                     FAKE_CAMERA_DEVICE_PROVIDER, GstDeviceProvider)

G_END_DECLS
