/*
 * Gives a device, by default, the controls AmCameraControls finds on its running source, labelled
 * with its display name.
 */
#include "capture/mf/MfVideoDevice.h"

#include "capture/mf/AmCameraControls.h"

namespace quintarn {

std::unique_ptr<DeviceControlSet> MfVideoDevice::controls(IMFMediaSource* runningSource)
{
    return AmCameraControls::of(runningSource, displayName());
}

}  // namespace quintarn
