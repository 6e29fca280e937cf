#pragma once

#include "capture/gst/CaptureDevice.h"
#include "capture/v4l2/V4l2Io.h"

#include <memory>

namespace quintarn {

// A video source found by GStreamer's device monitor (a V4L2 camera or capture card). Its element
// comes from gst_device_create_element(), so the provider sets it up as it knows best; its formats
// come from the device's caps; its controls, when it has a device node, from V4L2.
class GstVideoDevice : public CaptureDevice {
public:
    GstVideoDevice(GstDevicePtr device, std::string displayName, std::shared_ptr<V4l2Io> v4l2);

    // The device node ("/dev/video0") from the device's properties, or empty.
    static std::string devicePathOf(GstDevice* device);
    // Whether GStreamer's own V4L2 provider made `device`, so its element is a v4l2src on the
    // node itself. PipeWire's provider lists the same cameras again, with "device.api" "v4l2"
    // too; its properties carry the provider's name ("pipewire-proplist"), as every provider's do.
    static bool madeByV4l2Provider(GstDevice* device);

    std::string displayName() const override;
    std::string location() const override;
    std::vector<VideoFormat> formats() const override;
    GstElementPtr createSource(const VideoFormat& format) override;
    std::unique_ptr<DeviceControlSet> controls(GstElement* runningSource) override;
    int settleFrames() const override;
    std::string identity() const override;
    bool onUsb() const override;

private:
    GstDevicePtr device_;
    std::string displayName_;
    std::shared_ptr<V4l2Io> v4l2_;
};

}  // namespace quintarn
