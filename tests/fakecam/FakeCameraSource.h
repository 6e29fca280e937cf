#pragma once

#include <gst/gst.h>
#include <string>

G_BEGIN_DECLS

// The element of a fake camera (factory "quintarnfakecamsrc"): a bin whose "src" pad gives a
// moving ball from a live videotestsrc in the camera's formats, and which acts on the camera's
// state, looked up by the "camera-id" property, the way v4l2src acts on a real camera:
//   - plugged: pictures pass;
//   - stalled: pictures are dropped without a word;
//   - unplugged or failing while running: one ERROR (RESOURCE / READ, "Could not read from
//     resource.", debug "poll error 1: No such device (19)"), then every picture is dropped;
//   - unplugged when going from NULL to READY: ERROR (RESOURCE / NOT_FOUND, "Cannot identify device
//     '<device>'.", debug "system error: No such file or directory") and the state change fails.
// "device" is the node path, as on v4l2src.
#define QUINTARN_TYPE_FAKE_CAMERA_SOURCE (quintarn_fake_camera_source_get_type())
G_DECLARE_FINAL_TYPE(QuintarnFakeCameraSource, quintarn_fake_camera_source, QUINTARN, FAKE_CAMERA_SOURCE,
                     GstBin)

G_END_DECLS

namespace quintarn::fakecam {

// A new element with a floating reference.
GstElement* newFakeCameraSource(const std::string& cameraId, const std::string& devicePath, const char* name);

}  // namespace quintarn::fakecam
