#pragma once

#include "capture/DefaultVideoFormat.h"
#include "capture/DeviceControlSet.h"
#include "capture/VideoFormat.h"
#include "capture/gst/GstPointers.h"

#include <memory>
#include <string>
#include <vector>

namespace quintarn {

// One video capture device the control can connect to: a camera, a capture card, the test
// pattern. It knows its formats and makes the GStreamer source that delivers one of them.
class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;

    virtual std::string displayName() const = 0;
    // Where the device lives ("/dev/video0", "built-in"), for the status text.
    virtual std::string location() const = 0;
    // Every format the device offers, in a stable order; may be empty when it cannot say.
    virtual std::vector<VideoFormat> formats() const = 0;
    // A new source element (or bin) whose source pad gives `format` as video/x-raw or image/jpeg.
    // Null when the element cannot be made.
    virtual GstElementPtr createSource(const VideoFormat& format) = 0;
    // The adjustable controls of the device while `runningSource` (made by createSource) runs;
    // null when the device has none.
    virtual std::unique_ptr<DeviceControlSet> controls(GstElement* runningSource) = 0;
    // Frames to let pass after connecting before a frame is saved: cameras deliver dark pictures
    // while their exposure settles.
    virtual int settleFrames() const = 0;
    // Whether the first pictures after connecting wait for the exposure to settle: a camera's do;
    // a synthetic picture (the test pattern) has no exposure, so its first save waits for nothing.
    virtual bool exposureSettles() const { return true; }
    // The format a first connection uses: for a camera the rule of DefaultVideoFormat
    // (its best picture for a time-lapse).
    virtual VideoFormat defaultFormat() const { return DefaultVideoFormat::among(formats()); }
    // Whether the device sits on USB, whose bandwidth limits the sizes and rates it can send.
    virtual bool onUsb() const { return false; }
    // What tells this device from others when it goes and comes back (see DeviceIdentity); two
    // devices of one list never share it.
    virtual std::string identity() const { return "name:" + displayName(); }
};

}  // namespace quintarn
