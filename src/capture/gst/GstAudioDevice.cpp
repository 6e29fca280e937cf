/*
 * Wraps a monitored GStreamer audio device and its display name; each createSource call makes a
 * new source element from it.
 */
#include "capture/gst/GstAudioDevice.h"

namespace quintarn {

GstAudioDevice::GstAudioDevice(GstDevicePtr device, std::string displayName)
    : device_(std::move(device)), displayName_(std::move(displayName))
{
}

std::string GstAudioDevice::displayName() const
{
    return displayName_;
}

GstElementPtr GstAudioDevice::createSource()
{
    return adoptGstObject(gst_device_create_element(device_.get(), nullptr));
}

}  // namespace quintarn
