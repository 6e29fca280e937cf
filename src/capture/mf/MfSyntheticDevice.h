#pragma once

#include "capture/mf/MfVideoDevice.h"
#include "capture/mf/SyntheticPicture.h"

#include <functional>
#include <memory>
#include <optional>

namespace quintarn {

// A device whose pictures a SyntheticPicture draws, through a SyntheticMediaSource: the built-in
// test pattern (see forTestPattern), and the stand-in cameras of the tests.
class MfSyntheticDevice : public MfVideoDevice {
public:
    static constexpr const char* kTestPatternName = "Test Pattern";

    using ControlsMaker = std::function<std::unique_ptr<DeviceControlSet>()>;

    // `startFormat`: the format of a first connection; none: DefaultVideoFormat's rule.
    // `makeControls`: the device's Camera Settings; none: it has none.
    MfSyntheticDevice(std::string displayName, std::shared_ptr<SyntheticPicture> picture,
                      std::optional<VideoFormat> startFormat = std::nullopt, ControlsMaker makeControls = {});

    // The built-in test pattern: moving colour bars, first at 640 x 480 YUY2, 30 fps (a synthetic
    // picture gains nothing from a larger one, and a run without a camera stays light), whose
    // speed Camera Settings sets (ColourBarsControls).
    static std::shared_ptr<MfSyntheticDevice> forTestPattern();

    std::string displayName() const override { return displayName_; }
    std::string location() const override { return "built-in"; }
    ComPtr<IMFMediaSource> activate() override;
    std::unique_ptr<DeviceControlSet> controls(IMFMediaSource* runningSource) override;
    int settleFrames() const override { return 1; }  // the very first picture is already the picture
    bool exposureSettles() const override { return false; }
    VideoFormat defaultFormat(const std::vector<VideoFormat>& offered) const override;

    SyntheticPicture& picture() { return *picture_; }

private:
    std::string displayName_;
    std::shared_ptr<SyntheticPicture> picture_;
    std::optional<VideoFormat> startFormat_;
    ControlsMaker makeControls_;
};

}  // namespace quintarn
