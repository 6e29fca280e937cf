/*
 * Builds synthetic devices whose media source draws a shared SyntheticPicture. forTestPattern
 * gives the source and the controls one colour-bars object, so changes made through Camera
 * Settings reach the picture being drawn.
 */
#include "capture/mf/MfSyntheticDevice.h"

#include "capture/mf/ColourBarsControls.h"
#include "capture/mf/ColourBarsPicture.h"
#include "capture/mf/SyntheticMediaSource.h"

#include <algorithm>

namespace quintarn {

MfSyntheticDevice::MfSyntheticDevice(std::string displayName, std::shared_ptr<SyntheticPicture> picture,
                                     std::optional<VideoFormat> startFormat, ControlsMaker makeControls)
    : displayName_(std::move(displayName)), picture_(std::move(picture)),
      startFormat_(std::move(startFormat)), makeControls_(std::move(makeControls))
{
}

std::shared_ptr<MfSyntheticDevice> MfSyntheticDevice::forTestPattern()
{
    // The bars are shared by picture_ (and so by every source) and by the controls lambda.
    auto bars = std::make_shared<ColourBarsPicture>();
    return std::make_shared<MfSyntheticDevice>(kTestPatternName, bars, VideoFormat{"YUY2", 640, 480, 30, 1},
                                               [bars] { return std::make_unique<ColourBarsControls>(bars); });
}

std::unique_ptr<DeviceControlSet> MfSyntheticDevice::controls(IMFMediaSource*)
{
    // With no maker this returns null, which means the device has no controls; the running source
    // is not used.
    return makeControls_ ? makeControls_() : nullptr;
}

ComPtr<IMFMediaSource> MfSyntheticDevice::activate()
{
    // Each activation makes a new source drawing the same picture object.
    return SyntheticMediaSource::create(picture_);
}

VideoFormat MfSyntheticDevice::defaultFormat(const std::vector<VideoFormat>& offered) const
{
    // The start format is used only if the source offers exactly that format; otherwise
    // DefaultVideoFormat's rule picks, for example when only 320 x 240 is offered.
    if (startFormat_ && std::find(offered.begin(), offered.end(), *startFormat_) != offered.end()) {
        return *startFormat_;
    }
    return MfVideoDevice::defaultFormat(offered);
}

}  // namespace quintarn
