#pragma once

#include "capture/gst/DeviceCatalog.h"
#include "capture/gst/DeviceMonitorPort.h"
#include "capture/v4l2/V4l2Io.h"

#include <memory>
#include <optional>

namespace quintarn {

// The machine's capture devices, read once from the device monitor and then kept, so that the
// indexes the window shows stay valid for the whole session; once watching, cameras that appear
// or go afterwards are reported to a listener.
//
// Video sources: nodes that cannot capture pictures (V4L2 metadata nodes: no video caps, or no
// capture capability) are skipped; when a camera appears both as a V4L2 node and through another
// provider (PipeWire, whose copy names the same node), the V4L2 node is kept: the direct one,
// whose controls and errors are the camera's own. Devices are told apart by the provider that made
// them, not by "device.api", which PipeWire's copies report as "v4l2" too. Order: device nodes in natural
// order (/dev/video2 before /dev/video10), then the others by name. Two devices with one name are told apart
// by their node. The test pattern comes last when asked for, and a test tone joins the audio sources.
class SystemDeviceCatalog : public DeviceCatalog {
public:
    SystemDeviceCatalog(std::shared_ptr<DeviceMonitorPort> monitor, std::shared_ptr<V4l2Io> v4l2,
                        bool includeTestPattern);

    // The catalog of this machine; the test pattern is included as TestPatternSetting says.
    static std::shared_ptr<SystemDeviceCatalog> forThisMachine();

    std::vector<std::shared_ptr<CaptureDevice>> videoDevices() override;
    std::vector<std::shared_ptr<AudioDevice>> audioDevices() override;
    // The device nodes left out because this user may not open them (the providers skip those).
    std::string missingVideoDevices() override;
    void startWatching() override;
    void reportChangesTo(DeviceCatalogListener* listener) override;

private:
    // A camera that appeared after the first list, as the list would have held it; null for
    // nodes that deliver no pictures and for a second view of a camera listed through V4L2.
    std::shared_ptr<CaptureDevice> deviceFromWatch(GstDevice* device) const;

    std::shared_ptr<DeviceMonitorPort> monitor_;
    std::shared_ptr<V4l2Io> v4l2_;
    bool includeTestPattern_;
    std::optional<std::vector<std::shared_ptr<CaptureDevice>>> video_;
    std::optional<std::vector<std::shared_ptr<AudioDevice>>> audio_;
    std::unique_ptr<DeviceMonitorWatch> watch_;
};

}  // namespace quintarn
