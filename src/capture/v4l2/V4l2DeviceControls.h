#pragma once

#include "capture/DeviceControlSet.h"
#include "capture/v4l2/V4l2Io.h"

#include <memory>
#include <string>

namespace quintarn {

// A camera's own controls (brightness, contrast, exposure, white balance, focus...) read and set
// with V4L2's control ioctls (VIDIOC_QUERYCTRL, VIDIOC_QUERYMENU, VIDIOC_G_CTRL, VIDIOC_S_CTRL) on
// a second handle of the device node, which V4L2 allows while the picture streams; changes apply
// at once. Integer, boolean, menu, integer-menu and button controls are offered; disabled ones
// and class headings are not.
class V4l2DeviceControls : public DeviceControlSet {
public:
    // Opens `devicePath`; throws CaptureError with a description when it cannot.
    V4l2DeviceControls(std::shared_ptr<V4l2Io> io, std::string devicePath);
    ~V4l2DeviceControls() override;
    V4l2DeviceControls(const V4l2DeviceControls&) = delete;
    V4l2DeviceControls& operator=(const V4l2DeviceControls&) = delete;

    std::vector<DeviceControl> controls() override;
    void setValue(std::uint32_t id, std::int32_t value) override;

private:
    bool describe(const void* queryControl, DeviceControl& control);

    std::shared_ptr<V4l2Io> io_;
    std::string devicePath_;
    int handle_ = -1;
};

}  // namespace quintarn
