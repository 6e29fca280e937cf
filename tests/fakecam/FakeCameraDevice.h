#pragma once

#include "PresentCamera.h"

#include <gst/gst.h>

G_BEGIN_DECLS

// A connected fake camera as a GstDevice ("Video/Source"). Its elements are quintarnfakecamsrc
// elements for the camera's id, so they follow the camera even after it is plugged again as a
// new device. Like GstV4l2Device it has a read-only "device-path" property (/dev/videoN).
#define QUINTARN_TYPE_FAKE_CAMERA_DEVICE (quintarn_fake_camera_device_get_type())
G_DECLARE_FINAL_TYPE(QuintarnFakeCameraDevice, quintarn_fake_camera_device, QUINTARN, FAKE_CAMERA_DEVICE,
                     GstDevice)

G_END_DECLS

namespace quintarn::fakecam {

// A new device with a floating reference.
GstDevice* newFakeCameraDevice(const PresentCamera& camera);

}  // namespace quintarn::fakecam
