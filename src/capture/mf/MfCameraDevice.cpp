/*
 * Wraps one entry of Media Foundation's device list. It reads the entry's name and symbolic link
 * as UTF-8, and makes or shuts down the entry's media source through its activation object.
 */
#include "capture/mf/MfCameraDevice.h"

#include "base/win32/Utf16Text.h"
#include "capture/mf/MfError.h"

#include <mfapi.h>
#include <stdexcept>

namespace quintarn {
namespace {

std::string stringOf(IMFActivate* activation, const GUID& key)
{
    wchar_t* value = nullptr;
    UINT32 length = 0;
    // No activation, or no such attribute, yields an empty string; only a successful read
    // allocates a buffer to free.
    if (activation == nullptr || FAILED(activation->GetAllocatedString(key, &value, &length))) {
        return {};
    }
    std::string text;
    try {
        text = utf8FromUtf16(std::wstring_view(value, length));
    } catch (const std::range_error&) {
        // A name that is no valid text is as good as none.
    }
    ::CoTaskMemFree(value);
    return text;
}

}  // namespace

MfCameraDevice::MfCameraDevice(ComPtr<IMFActivate> activation, std::string displayName,
                               std::string symbolicLink)
    : activation_(std::move(activation)), displayName_(std::move(displayName)),
      symbolicLink_(std::move(symbolicLink))
{
}

std::string MfCameraDevice::friendlyNameOf(IMFActivate* activation)
{
    const std::string name = stringOf(activation, MF_DEVSOURCE_ATTRIBUTE_FRIENDLY_NAME);
    // An empty name, whether missing or invalid, becomes "Video device", so the list always shows
    // some name.
    return name.empty() ? std::string("Video device") : name;
}

std::string MfCameraDevice::symbolicLinkOf(IMFActivate* activation)
{
    return stringOf(activation, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_SYMBOLIC_LINK);
}

ComPtr<IMFMediaSource> MfCameraDevice::activate()
{
    ComPtr<IMFMediaSource> source;
    MfError::check(activation_->ActivateObject(__uuidof(IMFMediaSource), source.putVoid()),
                   "Cannot open " + displayName_);
    return source;
}

void MfCameraDevice::deactivate()
{
    // The next activation makes a new source: a shut-down one cannot start again.
    activation_->ShutdownObject();
}

}  // namespace quintarn
