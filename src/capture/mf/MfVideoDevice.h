#pragma once

#include "base/win32/ComPtr.h"
#include "capture/DefaultVideoFormat.h"
#include "capture/DeviceControlSet.h"
#include "capture/VideoFormat.h"

#include <memory>
#include <mfidl.h>
#include <string>
#include <vector>

namespace quintarn {

// One video capture device of the Media Foundation control: a camera, a capture card, the test
// pattern. It makes the Media Foundation source that delivers its pictures; its formats are the
// source's own (see MfCaptureStream).
class MfVideoDevice {
public:
    virtual ~MfVideoDevice() = default;

    virtual std::string displayName() const = 0;
    // Where the device lives (a camera's symbolic link, "built-in"), for the status text.
    virtual std::string location() const = 0;
    // A new media source of the device. Throws CaptureError when it cannot be made (a camera held
    // by another program, one that went away).
    virtual ComPtr<IMFMediaSource> activate() = 0;
    // Lets go of what activate() made, once its source is shut down.
    virtual void deactivate() {}
    // The adjustable controls of the device while `runningSource` (made by activate()) runs; null
    // when it has none. A camera's are those of its source (see AmCameraControls).
    virtual std::unique_ptr<DeviceControlSet> controls(IMFMediaSource* runningSource);
    // Pictures to let pass after connecting before one is saved: cameras send dark pictures while
    // their exposure settles.
    virtual int settleFrames() const = 0;
    // Whether the first pictures after connecting wait for the exposure to settle: a camera's do;
    // the synthetic colour bars have no exposure, so their first save waits for nothing.
    virtual bool exposureSettles() const { return true; }
    // The format a first connection uses, among the formats its source offers: for a camera the
    // rule of DefaultVideoFormat (its best picture, for a time-lapse).
    virtual VideoFormat defaultFormat(const std::vector<VideoFormat>& offered) const
    {
        return DefaultVideoFormat::among(offered);
    }
};

}  // namespace quintarn
