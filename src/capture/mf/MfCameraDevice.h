#pragma once

#include "capture/mf/MfVideoDevice.h"

namespace quintarn {

// A camera or capture card as Media Foundation lists it (MFEnumDeviceSources): its friendly name
// and symbolic link, and the activation object that makes its source.
class MfCameraDevice : public MfVideoDevice {
public:
    // `activation` is one entry of MFEnumDeviceSources' list. `displayName` as the list shows it
    // (two cameras of one kind are told apart by the catalog).
    MfCameraDevice(ComPtr<IMFActivate> activation, std::string displayName, std::string symbolicLink);

    // The friendly name and the symbolic link of an entry of MFEnumDeviceSources' list.
    static std::string friendlyNameOf(IMFActivate* activation);
    static std::string symbolicLinkOf(IMFActivate* activation);

    std::string displayName() const override { return displayName_; }
    std::string location() const override { return symbolicLink_; }
    ComPtr<IMFMediaSource> activate() override;
    void deactivate() override;
    // About a quarter of a second at 30 fps, as for the GStreamer build's cameras: the first dark
    // pictures pass, and ExposureSettling waits for the rest.
    int settleFrames() const override { return 8; }

private:
    ComPtr<IMFActivate> activation_;
    std::string displayName_;
    std::string symbolicLink_;
};

}  // namespace quintarn
