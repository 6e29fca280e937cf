/*
 * Lists the machine's video capture devices through Media Foundation and wraps each in an
 * MfCameraDevice, adding the synthetic test pattern when the setting asks for it. cameras() asks
 * the process's MediaFoundationLibrary for device sources of the video-capture type and takes
 * ownership of the returned activations. It then makes two passes over them: the first counts each
 * friendly name, and the second numbers only the names that occur more than once.
 * videoDevicesOfThisMachine() builds on cameras().
 */
#include "capture/mf/MfDeviceCatalog.h"

#include "capture/TestPatternSetting.h"
#include "capture/mf/MediaFoundationLibrary.h"
#include "capture/mf/MfCameraDevice.h"
#include "capture/mf/MfError.h"
#include "capture/mf/MfSyntheticDevice.h"

#include <map>
#include <mfapi.h>

namespace quintarn {

std::vector<std::shared_ptr<MfVideoDevice>> MfDeviceCatalog::cameras()
{
    const std::string what = "Cannot list the video capture devices";
    ComPtr<IMFAttributes> query;
    // The attribute store is sized for the one attribute set next.
    MfError::check(MediaFoundationLibrary::forProcess().createAttributes(query.put(), 1), what);
    MfError::check(
        query->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID),
        what);
    IMFActivate** list = nullptr;
    UINT32 count = 0;
    MfError::check(MediaFoundationLibrary::forProcess().enumDeviceSources(query.get(), &list, &count), what);
    // The list and each entry are ours to release.
    std::vector<ComPtr<IMFActivate>> activations;
    for (UINT32 i = 0; i < count; ++i) {
        // adopt takes over the reference enumDeviceSources handed out for each entry, so no AddRef
        // is added.
        activations.push_back(ComPtr<IMFActivate>::adopt(list[i]));
    }
    ::CoTaskMemFree(list);

    std::map<std::string, int> nameCount;
    for (const auto& activation : activations) {
        ++nameCount[MfCameraDevice::friendlyNameOf(activation.get())];
    }
    std::map<std::string, int> seen;
    std::vector<std::shared_ptr<MfVideoDevice>> devices;
    for (auto& activation : activations) {
        const std::string friendly = MfCameraDevice::friendlyNameOf(activation.get());
        std::string name = friendly;
        // Numbers follow enumeration order and are counted per name: two "HD Webcam" and one "Desk
        // Cam" give "HD Webcam #1", "HD Webcam #2" and a plain "Desk Cam".
        if (nameCount[friendly] > 1) {
            name += " #" + std::to_string(++seen[friendly]);
        }
        // The link is read before the next line moves the activation away, because argument
        // evaluation order is unspecified.
        const std::string link = MfCameraDevice::symbolicLinkOf(activation.get());
        devices.push_back(std::make_shared<MfCameraDevice>(std::move(activation), std::move(name), link));
    }
    return devices;
}

std::vector<std::shared_ptr<MfVideoDevice>> MfDeviceCatalog::videoDevicesOfThisMachine()
{
    auto devices = cameras();
    if (TestPatternSetting::isOn()) {
        devices.push_back(MfSyntheticDevice::forTestPattern());
    }
    return devices;
}

}  // namespace quintarn
