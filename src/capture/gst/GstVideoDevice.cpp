#include "capture/gst/GstVideoDevice.h"

#include "capture/gst/DeviceIdentity.h"
#include "capture/gst/VideoFormatCaps.h"
#include "capture/v4l2/V4l2DeviceControls.h"

#include <string_view>

namespace quintarn {

GstVideoDevice::GstVideoDevice(GstDevicePtr device, std::string displayName, std::shared_ptr<V4l2Io> v4l2)
    : device_(std::move(device)), displayName_(std::move(displayName)), v4l2_(std::move(v4l2))
{
}

std::string GstVideoDevice::devicePathOf(GstDevice* device)
{
    GstStructurePtr properties(gst_device_get_properties(device));
    if (!properties) {
        return {};
    }
    // "device.path" from the V4L2 provider, "api.v4l2.path" from PipeWire's.
    for (const char* key : {"device.path", "api.v4l2.path"}) {
        if (const gchar* path = gst_structure_get_string(properties.get(), key)) {
            return path;
        }
    }
    // PipeWire's "object.path" ("v4l2:/dev/video0") where a version leaves the other out.
    const std::string prefix = "v4l2:";
    if (const gchar* objectPath = gst_structure_get_string(properties.get(), "object.path");
        objectPath != nullptr && std::string(objectPath).starts_with(prefix)) {
        return std::string(objectPath).substr(prefix.size());
    }
    return {};
}

bool GstVideoDevice::madeByV4l2Provider(GstDevice* device)
{
    GstStructurePtr properties(gst_device_get_properties(device));
    return properties && gst_structure_has_name(properties.get(), "v4l2deviceprovider");
}

std::string GstVideoDevice::displayName() const
{
    return displayName_;
}

std::string GstVideoDevice::location() const
{
    return devicePathOf(device_.get());
}

std::vector<VideoFormat> GstVideoDevice::formats() const
{
    GstCapsPtr caps(gst_device_get_caps(device_.get()));
    return VideoFormatCaps::expand(caps.get());
}

GstElementPtr GstVideoDevice::createSource(const VideoFormat&)
{
    // The format is set by the caps filter that follows the source.
    return adoptGstObject(gst_device_create_element(device_.get(), nullptr));
}

std::unique_ptr<DeviceControlSet> GstVideoDevice::controls(GstElement*)
{
    const std::string path = location();
    if (path.empty() || !v4l2_) {
        return nullptr;
    }
    try {
        auto controlSet = std::make_unique<V4l2DeviceControls>(v4l2_, path);
        if (controlSet->controls().empty()) {
            return nullptr;
        }
        return controlSet;
    } catch (const std::exception&) {
        return nullptr;  // a node without controls simply has no settings dialog
    }
}

int GstVideoDevice::settleFrames() const
{
    // About a quarter of a second at 30 fps: long enough for the first dark pictures of a camera
    // whose exposure is still settling to pass.
    return 8;
}

}  // namespace quintarn

namespace quintarn {

std::string GstVideoDevice::identity() const
{
    return DeviceIdentity::of(device_.get());
}

}  // namespace quintarn

namespace quintarn {

bool GstVideoDevice::onUsb() const
{
    // udev's bus of the device, else the driver's bus_info ("usb-0000:00:14.0-6"; vivid's is
    // "platform:vivid-000").
    GstStructurePtr properties(gst_device_get_properties(device_.get()));
    if (!properties) {
        return false;
    }
    const gchar* bus = gst_structure_get_string(properties.get(), "device.bus");
    const gchar* busInfo = gst_structure_get_string(properties.get(), "v4l2.device.bus_info");
    return (bus != nullptr && std::string_view(bus) == "usb") ||
           (busInfo != nullptr && std::string_view(busInfo).starts_with("usb-"));
}

}  // namespace quintarn
