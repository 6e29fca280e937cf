#pragma once

#include "FakeAmProperties.h"
#include "capture/mf/ColourBarsPicture.h"
#include "capture/mf/MfSyntheticDevice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quintarn::testing {

// Still colour bars (they do not move, so a saved picture can be compared pixel by pixel) that
// stop after `pictures` pictures, as a camera that stalls: each start sends them again.
class StallingBars : public ColourBarsPicture {
public:
    explicit StallingBars(std::uint64_t pictures) : ColourBarsPicture(0), pictures_(pictures) {}
    bool paint(std::uint64_t number, int width, int height, std::uint8_t* rows, int strideBytes) override
    {
        return number < pictures_ && ColourBarsPicture::paint(number, width, height, rows, strideBytes);
    }

private:
    std::uint64_t pictures_;
};

// Still colour bars whose source refuses to start in the given formats (every format when none
// are given), as a camera whose bus cannot carry a format it lists.
class RefusingBars : public ColourBarsPicture {
public:
    explicit RefusingBars(std::vector<VideoFormat> refused = {})
        : ColourBarsPicture(0), refused_(std::move(refused))
    {
    }
    bool starts(const VideoFormat& format) const override;

private:
    std::vector<VideoFormat> refused_;
};

// A synthetic device of still colour bars starting in `format`.
std::shared_ptr<MfSyntheticDevice> stillBarsDevice(const std::string& name, const VideoFormat& format);

// A camera with brightness (automatic or manual) and zoom, through fakes of its two DirectShow
// interfaces. Like a camera plugged in again, each connection starts from the camera's defaults.
class CameraWithControls : public MfSyntheticDevice {
public:
    explicit CameraWithControls(std::string name);
    ComPtr<IMFMediaSource> activate() override;
    std::unique_ptr<DeviceControlSet> controls(IMFMediaSource* runningSource) override;

    ComPtr<FakeVideoProcAmp> videoProcAmp;
    ComPtr<FakeAmCameraControl> cameraControl;
};

}  // namespace quintarn::testing
