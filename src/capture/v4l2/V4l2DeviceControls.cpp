/*
 * Opens its own handle on the device node in the constructor and closes it in the destructor.
 * controls() walks the driver's control list with VIDIOC_QUERYCTRL and has describe() turn each
 * entry into a DeviceControl, reading menu labels and the current value on the same handle.
 * setValue() writes one control with VIDIOC_S_CTRL and, on failure, throws CaptureError naming the
 * control and the system's reason.
 */
#include "capture/v4l2/V4l2DeviceControls.h"

#include "capture/CaptureError.h"

#include <cstring>
#include <linux/videodev2.h>
#include <system_error>
#include <vector>

namespace quintarn {
namespace {

std::string causeOf(int negativeErrno)
{
    // The argument is a negative errno as V4l2Io returns it, so it is negated before the system's
    // message is looked up.
    return std::system_category().message(-negativeErrno);
}

// An automatic control and the manual controls it drives, so a manual control can name the switch
// that overrides it.
struct AutomaticControl {
    std::uint32_t id;
    std::vector<std::uint32_t> manualPartners;
};

// V4L2's automatic controls and the manual ones they take over.
const std::vector<AutomaticControl>& automaticControls()
{
    static const std::vector<AutomaticControl> table{
        {V4L2_CID_FOCUS_AUTO, {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_RELATIVE}},
        {V4L2_CID_EXPOSURE_AUTO, {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE, V4L2_CID_IRIS_ABSOLUTE}},
        {V4L2_CID_AUTOGAIN, {V4L2_CID_GAIN}},
        {V4L2_CID_AUTO_WHITE_BALANCE,
         {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_RED_BALANCE, V4L2_CID_BLUE_BALANCE}},
        {V4L2_CID_HUE_AUTO, {V4L2_CID_HUE}},
        {V4L2_CID_AUTOBRIGHTNESS, {V4L2_CID_BRIGHTNESS}},
    };
    return table;
}

// The automatic control that takes `manualId` over, 0 for none.
std::uint32_t automaticControlOf(std::uint32_t manualId)
{
    // Each manual id appears under one automatic control only, so the first match is the only one.
    for (const AutomaticControl& automatic : automaticControls()) {
        for (std::uint32_t partner : automatic.manualPartners) {
            if (partner == manualId) {
                return automatic.id;
            }
        }
    }
    return 0;
}

std::string nameOf(const v4l2_queryctrl& query)
{
    // The driver's name array need not end in a terminator; strnlen stops at its size, so a name
    // filling the whole array is still read in bounds.
    return std::string(reinterpret_cast<const char*>(query.name),
                       strnlen(reinterpret_cast<const char*>(query.name), sizeof query.name));
}

}  // namespace

V4l2DeviceControls::V4l2DeviceControls(std::shared_ptr<V4l2Io> io, std::string devicePath)
    : io_(std::move(io)), devicePath_(std::move(devicePath))
{
    handle_ = io_->open(devicePath_);
    if (handle_ < 0) {
        // The exception carries the positive errno as its code and the system's words in its text.
        throw CaptureError("Cannot open " + devicePath_ + ": " + causeOf(handle_), -handle_);
    }
}

V4l2DeviceControls::~V4l2DeviceControls()
{
    if (handle_ >= 0) {
        io_->close(handle_);
    }
}

bool V4l2DeviceControls::describe(const void* queryControl, DeviceControl& control)
{
    const auto& query = *static_cast<const v4l2_queryctrl*>(queryControl);
    if ((query.flags & V4L2_CTRL_FLAG_DISABLED) != 0) {
        return false;
    }
    control.id = query.id;
    control.name = nameOf(query);
    control.minimum = query.minimum;
    control.maximum = query.maximum;
    // A driver may report a step of 0; it is taken as 1 so that moving through the range always
    // advances.
    control.step = query.step > 0 ? query.step : 1;
    control.defaultValue = query.default_value;
    control.automaticId = automaticControlOf(query.id);
    // Read-only and grabbed controls are also marked inactive, because writing them would be
    // refused just like an inactive one.
    control.inactive =
        (query.flags & (V4L2_CTRL_FLAG_INACTIVE | V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_GRABBED)) != 0;
    switch (query.type) {
    case V4L2_CTRL_TYPE_INTEGER:
        control.kind = DeviceControl::Kind::Integer;
        break;
    case V4L2_CTRL_TYPE_BOOLEAN:
        control.kind = DeviceControl::Kind::Boolean;
        break;
    case V4L2_CTRL_TYPE_BUTTON:
        control.kind = DeviceControl::Kind::Button;
        break;
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU:
        control.kind = DeviceControl::Kind::Menu;
        // Every index from minimum to maximum is asked for: with minimum 0 and maximum 3, indices
        // 0, 1, 2 and 3 are queried, and those the driver refuses are left out.
        for (std::int32_t index = query.minimum; index <= query.maximum; ++index) {
            v4l2_querymenu item{};
            item.id = query.id;
            item.index = static_cast<std::uint32_t>(index);
            if (io_->ioctl(handle_, VIDIOC_QUERYMENU, &item) < 0) {
                continue;  // drivers leave gaps in their menus
            }
            // A plain menu is labelled with the item's name; an integer menu is labelled with the
            // item's number.
            std::string label =
                query.type == V4L2_CTRL_TYPE_MENU
                    ? std::string(reinterpret_cast<const char*>(item.name),
                                  strnlen(reinterpret_cast<const char*>(item.name), sizeof item.name))
                    : std::to_string(item.value);
            control.menuItems.emplace_back(index, std::move(label));
        }
        break;
    default:
        return false;  // 64-bit, string and compound controls are not for a settings dialog
    }
    // Buttons and write-only controls have no value to read, so their value is left as
    // DeviceControl starts it.
    if (control.kind != DeviceControl::Kind::Button && (query.flags & V4L2_CTRL_FLAG_WRITE_ONLY) == 0) {
        v4l2_control current{};
        current.id = query.id;
        // When reading fails, the default stands in so the control still shows a value.
        control.value =
            io_->ioctl(handle_, VIDIOC_G_CTRL, &current) == 0 ? current.value : query.default_value;
    }
    return true;
}

std::vector<DeviceControl> V4l2DeviceControls::controls()
{
    std::vector<DeviceControl> result;
    v4l2_queryctrl query{};
    // The NEXT_CTRL flag with id 0 asks for the first control; each answer's id, ORed with the
    // flag again, asks for the one after it, until the driver refuses.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    bool enumerated = false;
    while (io_->ioctl(handle_, VIDIOC_QUERYCTRL, &query) == 0) {
        enumerated = true;
        DeviceControl control;
        // Class headings only group controls and are not offered.
        if (query.type != V4L2_CTRL_TYPE_CTRL_CLASS && describe(&query, control)) {
            result.push_back(std::move(control));
        }
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    // The one-by-one fallback runs only when the very first enumeration query failed.
    if (!enumerated) {
        // Old drivers do not know V4L2_CTRL_FLAG_NEXT_CTRL: ask for the standard, camera and private ids
        // one by one.
        auto ask = [&](std::uint32_t id) {
            v4l2_queryctrl single{};
            single.id = id;
            // False when the driver does not know the id, which ends the private-id scan below.
            if (io_->ioctl(handle_, VIDIOC_QUERYCTRL, &single) != 0) {
                return false;
            }
            DeviceControl control;
            if (describe(&single, control)) {
                result.push_back(std::move(control));
            }
            return true;
        };
        // Every standard id is tried, since a driver may answer some and skip others.
        for (std::uint32_t id = V4L2_CID_BASE; id < V4L2_CID_LASTP1; ++id) {
            ask(id);
        }
        // Exposure, focus, zoom and the other camera controls.
        for (std::uint32_t id = V4L2_CID_CAMERA_CLASS_BASE + 1; id < V4L2_CID_CAMERA_CLASS_BASE + 64; ++id) {
            ask(id);
        }
        // Private ids are numbered without gaps, so the scan stops at the first one the driver
        // does not know.
        for (std::uint32_t id = V4L2_CID_PRIVATE_BASE; ask(id); ++id) {
        }
    }
    return result;
}

void V4l2DeviceControls::setValue(std::uint32_t id, std::int32_t value)
{
    v4l2_control control{};
    control.id = id;
    control.value = value;
    const int result = io_->ioctl(handle_, VIDIOC_S_CTRL, &control);
    if (result < 0) {
        // The numeric id names the control when the driver cannot even describe it.
        std::string name = "control " + std::to_string(id);
        v4l2_queryctrl query{};
        query.id = id;
        if (io_->ioctl(handle_, VIDIOC_QUERYCTRL, &query) == 0) {
            name = nameOf(query);
        }
        // `result` is the negative errno, so the exception's code is the positive errno.
        throw CaptureError("Cannot set " + name + " of " + devicePath_ + ": " + causeOf(result), -result);
    }
}

}  // namespace quintarn
