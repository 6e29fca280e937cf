#pragma once

#include "base/win32/ComPtr.h"
#include "capture/DeviceControlSet.h"

#include <memory>
#include <mfidl.h>
#include <string>
#include <strmif.h>

namespace quintarn {

// A camera's own controls on Windows, through the two interfaces its Media Foundation source
// offers: IAMVideoProcAmp (brightness, contrast, hue, saturation, sharpness, gamma, colour,
// white balance, backlight compensation, gain) and IAMCameraControl (pan, tilt, roll, zoom,
// exposure, iris, focus). Each property the camera has becomes a control with its range and
// default; one it can also set by itself gets a second, boolean control "<name>, Automatic"
// before it, as V4L2 cameras list theirs, and the value is inactive while that is on (its
// automaticId names it, so Cancel in Camera Settings puts the automatic control back first).
//
// Ids: 0x1000 + 2 x the VideoProcAmpProperty, 0x2000 + 2 x the CameraControlProperty, plus 1 for
// the automatic control of either.
class AmCameraControls final : public DeviceControlSet {
public:
    // Either interface may be null. `deviceName` names the camera in failures.
    AmCameraControls(ComPtr<IAMVideoProcAmp> videoProcAmp, ComPtr<IAMCameraControl> cameraControl,
                     std::string deviceName);

    // The controls of `source`; null when it offers neither interface, or no property on them.
    static std::unique_ptr<DeviceControlSet> of(IMFMediaSource* source, const std::string& deviceName);

    std::vector<DeviceControl> controls() override;
    // A manual value while its automatic control is on is refused, as V4L2 cameras refuse it:
    // DirectShow would take it and turn the automatic control off unasked.
    void setValue(std::uint32_t id, std::int32_t value) override;

private:
    enum class Group { VideoProcAmp, CameraControl };
    struct Setting {
        LONG value = 0;
        LONG flags = 0;
    };

    HRESULT range(Group group, LONG property, LONG& minimum, LONG& maximum, LONG& step, LONG& defaultValue,
                  LONG& capabilities) const;
    HRESULT get(Group group, LONG property, Setting& setting) const;
    HRESULT set(Group group, LONG property, LONG value, LONG flags) const;

    ComPtr<IAMVideoProcAmp> videoProcAmp_;
    ComPtr<IAMCameraControl> cameraControl_;
    std::string deviceName_;
};

}  // namespace quintarn
