/*
 * Builds the test devices: bars that refuse chosen formats, still bars in a given format, and a
 * camera whose brightness and zoom live in fakes of its two DirectShow interfaces, which
 * controls() hands to AmCameraControls so tests can read what a dialog wrote.
 */
#include "MfTestDevices.h"

#include "capture/mf/AmCameraControls.h"

#include <algorithm>

namespace quintarn::testing {

bool RefusingBars::starts(const VideoFormat& format) const
{
    // An empty list refuses every format; otherwise only listed formats fail, e.g. refused {NV12
    // 640 x 480} still starts BGRx 160 x 120.
    return !refused_.empty() && std::find(refused_.begin(), refused_.end(), format) == refused_.end();
}

std::shared_ptr<MfSyntheticDevice> stillBarsDevice(const std::string& name, const VideoFormat& format)
{
    return std::make_shared<MfSyntheticDevice>(name, std::make_shared<ColourBarsPicture>(0), format);
}

CameraWithControls::CameraWithControls(std::string name)
    : MfSyntheticDevice(std::move(name), std::make_shared<ColourBarsPicture>(0),
                        VideoFormat{"BGRx", 320, 240, 30, 1})
{
}

ComPtr<IMFMediaSource> CameraWithControls::activate()
{
    // Fresh fakes on each activation, so a reconnection starts from brightness 128 and zoom 100.
    videoProcAmp = FakeVideoProcAmp::create();
    videoProcAmp->properties[VideoProcAmp_Brightness] = {
        0, 255, 1, 128, VideoProcAmp_Flags_Auto | VideoProcAmp_Flags_Manual, 128, VideoProcAmp_Flags_Manual};
    cameraControl = FakeAmCameraControl::create();
    cameraControl->properties[CameraControl_Zoom] = {
        100, 500, 10, 100, CameraControl_Flags_Manual, 100, CameraControl_Flags_Manual};
    return MfSyntheticDevice::activate();
}

std::unique_ptr<DeviceControlSet> CameraWithControls::controls(IMFMediaSource*)
{
    // Uses the fakes of the latest activate(), which must have run first.
    return std::make_unique<AmCameraControls>(ComPtr<IAMVideoProcAmp>::share(videoProcAmp.get()),
                                              ComPtr<IAMCameraControl>::share(cameraControl.get()),
                                              displayName());
}

}  // namespace quintarn::testing
