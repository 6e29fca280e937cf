/*
 * Turns the properties that a camera offers through IAMVideoProcAmp and IAMCameraControl into
 * numbered controls, and sets them again by those numbers. controls() reads each property's range
 * and current setting through range() and get(), and gives each property an id from its group's
 * base. setValue() turns an id back into a property with decode() and writes it through set().
 * range, get and set choose the interface by group and return E_NOINTERFACE for a null one, so a
 * missing interface only removes its own properties. Nothing is cached, so each listing asks the
 * camera again.
 */
#include "capture/mf/AmCameraControls.h"

#include "capture/CaptureError.h"
#include "capture/mf/MfError.h"

namespace quintarn {
namespace {

// Ids below kVideoProcAmpBase belong to no group. Ids from kCameraControlBase upward are read as
// camera-control ids, and the ids in between as video-processing ones.
constexpr std::uint32_t kVideoProcAmpBase = 0x1000;
constexpr std::uint32_t kCameraControlBase = 0x2000;
// DirectShow's flags, the same for both interfaces.
constexpr LONG kAutomatic = VideoProcAmp_Flags_Auto;
constexpr LONG kManual = VideoProcAmp_Flags_Manual;

struct NamedProperty {
    LONG property;
    const char* name;
};

const NamedProperty kVideoProcAmpProperties[] = {
    {VideoProcAmp_Brightness, "Brightness"},
    {VideoProcAmp_Contrast, "Contrast"},
    {VideoProcAmp_Hue, "Hue"},
    {VideoProcAmp_Saturation, "Saturation"},
    {VideoProcAmp_Sharpness, "Sharpness"},
    {VideoProcAmp_Gamma, "Gamma"},
    {VideoProcAmp_ColorEnable, "Colour"},
    {VideoProcAmp_WhiteBalance, "White Balance"},
    {VideoProcAmp_BacklightCompensation, "Backlight Compensation"},
    {VideoProcAmp_Gain, "Gain"},
};

const NamedProperty kCameraControlProperties[] = {
    {CameraControl_Pan, "Pan"},     {CameraControl_Tilt, "Tilt"},         {CameraControl_Roll, "Roll"},
    {CameraControl_Zoom, "Zoom"},   {CameraControl_Exposure, "Exposure"}, {CameraControl_Iris, "Iris"},
    {CameraControl_Focus, "Focus"},
};

struct DecodedId {
    bool valid = false;
    bool cameraControl = false;
    LONG property = 0;
    bool automatic = false;
    const char* name = "";
};

// Reverses the numbering in controls(): half the offset from the group's base is the property, and
// an odd offset means its automatic control. For example, 0x1005 has offset 5, so it means
// property 2's automatic control, and it is valid only if the video-processing table lists
// property 2. An id past a table's properties matches no entry and stays invalid.
DecodedId decode(std::uint32_t id)
{
    DecodedId decoded;
    if (id < kVideoProcAmpBase) {
        return decoded;
    }
    const bool cameraControl = id >= kCameraControlBase;
    const std::uint32_t offset = id - (cameraControl ? kCameraControlBase : kVideoProcAmpBase);
    const auto property = static_cast<LONG>(offset / 2);
    const auto table =
        cameraControl ? std::begin(kCameraControlProperties) : std::begin(kVideoProcAmpProperties);
    const auto end = cameraControl ? std::end(kCameraControlProperties) : std::end(kVideoProcAmpProperties);
    for (auto entry = table; entry != end; ++entry) {
        if (entry->property == property) {
            decoded = {true, cameraControl, property, offset % 2 == 1, entry->name};
        }
    }
    return decoded;
}

}  // namespace

AmCameraControls::AmCameraControls(ComPtr<IAMVideoProcAmp> videoProcAmp,
                                   ComPtr<IAMCameraControl> cameraControl, std::string deviceName)
    : videoProcAmp_(std::move(videoProcAmp)), cameraControl_(std::move(cameraControl)),
      deviceName_(std::move(deviceName))
{
}

std::unique_ptr<DeviceControlSet> AmCameraControls::of(IMFMediaSource* source, const std::string& deviceName)
{
    // Both interfaces are queried from one shared reference to the source, and either may come
    // back null, which range() answers with E_NOINTERFACE. Listing the controls here asks the
    // camera about every property once, so a camera with nothing to offer gives null rather than
    // an empty set.
    const ComPtr<IMFMediaSource> shared = ComPtr<IMFMediaSource>::share(source);
    auto controls = std::make_unique<AmCameraControls>(shared.as<IAMVideoProcAmp>(),
                                                       shared.as<IAMCameraControl>(), deviceName);
    if (controls->controls().empty()) {
        return nullptr;
    }
    return controls;
}

HRESULT AmCameraControls::range(Group group, LONG property, LONG& minimum, LONG& maximum, LONG& step,
                                LONG& defaultValue, LONG& capabilities) const
{
    if (group == Group::VideoProcAmp) {
        return videoProcAmp_ ? videoProcAmp_->GetRange(property, &minimum, &maximum, &step, &defaultValue,
                                                       &capabilities)
                             : E_NOINTERFACE;
    }
    return cameraControl_
               ? cameraControl_->GetRange(property, &minimum, &maximum, &step, &defaultValue, &capabilities)
               : E_NOINTERFACE;
}

HRESULT AmCameraControls::get(Group group, LONG property, Setting& setting) const
{
    if (group == Group::VideoProcAmp) {
        return videoProcAmp_ ? videoProcAmp_->Get(property, &setting.value, &setting.flags) : E_NOINTERFACE;
    }
    return cameraControl_ ? cameraControl_->Get(property, &setting.value, &setting.flags) : E_NOINTERFACE;
}

HRESULT AmCameraControls::set(Group group, LONG property, LONG value, LONG flags) const
{
    if (group == Group::VideoProcAmp) {
        return videoProcAmp_ ? videoProcAmp_->Set(property, value, flags) : E_NOINTERFACE;
    }
    return cameraControl_ ? cameraControl_->Set(property, value, flags) : E_NOINTERFACE;
}

std::vector<DeviceControl> AmCameraControls::controls()
{
    std::vector<DeviceControl> result;
    const auto addGroup = [&](Group group, std::uint32_t base, const auto& properties) {
        for (const NamedProperty& named : properties) {
            LONG minimum = 0;
            LONG maximum = 0;
            LONG step = 0;
            LONG defaultValue = 0;
            LONG capabilities = 0;
            if (FAILED(range(group, named.property, minimum, maximum, step, defaultValue, capabilities)) ||
                maximum < minimum) {
                continue;  // the camera has no such property
            }
            Setting now{defaultValue, kManual};
            // A failed get() may leave `now` partly written, so it is reset to the default value,
            // set by hand.
            if (FAILED(get(group, named.property, now))) {
                now = {defaultValue, kManual};
            }
            const bool canBeAutomatic = (capabilities & kAutomatic) != 0;
            // A camera that reports no capability flags at all is treated as settable by hand, so
            // its value stays active.
            const bool canBeManual = (capabilities & kManual) != 0 || capabilities == 0;
            // The current flags count only when the capabilities allow automatic setting, so an
            // Auto flag alone does not make the value inactive.
            const bool automaticNow = canBeAutomatic && (now.flags & kAutomatic) != 0;
            // For example, property 3 of IAMCameraControl gets 0x2006, and its automatic control
            // gets 0x2007.
            const auto id = base + 2 * static_cast<std::uint32_t>(named.property);
            // A property that is only automatic, or only manual, gets no on/off control, because
            // there is no choice to make.
            if (canBeAutomatic && canBeManual) {
                DeviceControl automatic;
                automatic.id = id + 1;
                automatic.name = std::string(named.name) + ", Automatic";
                automatic.kind = DeviceControl::Kind::Boolean;
                automatic.minimum = 0;
                automatic.maximum = 1;
                automatic.defaultValue = 1;  // cameras start with what they can do by themselves
                automatic.value = automaticNow ? 1 : 0;
                result.push_back(std::move(automatic));
            }
            DeviceControl value;
            value.id = id;
            value.name = named.name;
            value.kind =
                minimum == 0 && maximum == 1 ? DeviceControl::Kind::Boolean : DeviceControl::Kind::Integer;
            value.minimum = minimum;
            value.maximum = maximum;
            // A step of 0 or less from the camera becomes 1, so the range can still be walked.
            value.step = step > 0 ? step : 1;
            value.defaultValue = defaultValue;
            value.value = now.value;
            // The value is inactive while the camera sets it itself, and always when it cannot be
            // set by hand.
            value.inactive = automaticNow || !canBeManual;
            value.automaticId = canBeAutomatic && canBeManual ? id + 1 : 0;
            result.push_back(std::move(value));
        }
    };
    addGroup(Group::VideoProcAmp, kVideoProcAmpBase, kVideoProcAmpProperties);
    addGroup(Group::CameraControl, kCameraControlBase, kCameraControlProperties);
    return result;
}

void AmCameraControls::setValue(std::uint32_t id, std::int32_t value)
{
    const DecodedId decoded = decode(id);
    if (!decoded.valid) {
        throw CaptureError(deviceName_ + " has no control " + std::to_string(id));
    }
    const Group group = decoded.cameraControl ? Group::CameraControl : Group::VideoProcAmp;
    const std::string what = std::string("Cannot set ") + decoded.name +
                             (decoded.automatic ? ", Automatic" : "") + " of " + deviceName_;
    // The current setting is read first in both cases. Turning the automatic control on or off
    // writes the current value back with the new flag.
    Setting now;
    MfError::check(get(group, decoded.property, now), what);
    if (decoded.automatic) {
        // The value stays; only who sets it changes.
        MfError::check(set(group, decoded.property, now.value, value != 0 ? kAutomatic : kManual), what);
        return;
    }
    // This uses the flags just read, so a manual value is refused whenever the camera currently
    // reports Auto for the property.
    if ((now.flags & kAutomatic) != 0) {
        throw CaptureError(what + ": it is set automatically now");
    }
    MfError::check(set(group, decoded.property, value, kManual), what);
}

}  // namespace quintarn
