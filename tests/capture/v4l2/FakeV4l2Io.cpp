/*
 * Simulates a camera driver's control interface for tests. addControl fills a control table for
 * each device path, open turns a known path into an integer handle, and ioctl answers
 * VIDIOC_QUERYCTRL, VIDIOC_QUERYMENU, VIDIOC_G_CTRL and VIDIOC_S_CTRL from that table, returning
 * errno codes negated. A pairing ties a manual control to an automatic one, and followAutomatic
 * reapplies it when the pairing is made and after each write to the automatic control. Both paired
 * controls must be added before pairAutomatic is called, or map::at throws.
 */
#include "FakeV4l2Io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quintarn::testing {

void FakeV4l2Io::addControl(const std::string& path, std::uint32_t id, std::uint32_t type, const char* name,
                            std::int32_t minimum, std::int32_t maximum, std::int32_t step,
                            std::int32_t defaultValue, std::uint32_t flags,
                            std::map<std::uint32_t, std::string> menu)
{
    // Value-initialised, so the name stays null-terminated even when strncpy truncates it.
    Control control{};
    control.query.id = id;
    control.query.type = type;
    std::strncpy(reinterpret_cast<char*>(control.query.name), name, sizeof control.query.name - 1);
    control.query.minimum = minimum;
    control.query.maximum = maximum;
    control.query.step = step;
    control.query.default_value = defaultValue;
    control.query.flags = flags;
    control.value = defaultValue;
    control.menu = std::move(menu);
    cameras_[path][id] = control;
}

int FakeV4l2Io::open(const std::string& path)
{
    // Denial is checked before existence, so a denied path that also has controls still gets
    // EACCES.
    if (std::find(denied_.begin(), denied_.end(), path) != denied_.end()) {
        return -EACCES;
    }
    if (cameras_.count(path) == 0) {
        return -ENOENT;
    }
    // Handles count up from 3 and are never reused after close.
    handles_[nextHandle_] = path;
    return nextHandle_++;
}

std::vector<std::string> FakeV4l2Io::deviceNodes()
{
    // Denied nodes come first, then camera paths not already listed, so each path appears once.
    std::vector<std::string> nodes = denied_;
    for (const auto& [path, controls] : cameras_) {
        if (std::find(nodes.begin(), nodes.end(), path) == nodes.end()) {
            nodes.push_back(path);
        }
    }
    std::sort(nodes.begin(), nodes.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;  // /dev/video2 before /dev/video10
    });
    return nodes;
}

void FakeV4l2Io::close(int handle)
{
    handles_.erase(handle);
}

std::int32_t FakeV4l2Io::value(const std::string& path, std::uint32_t id) const
{
    // Throws std::out_of_range for an unknown path or control id.
    return cameras_.at(path).at(id).value;
}

int FakeV4l2Io::ioctl(int handle, unsigned long request, void* argument)
{
    const auto camera = handles_.find(handle);
    if (camera == handles_.end()) {
        return -EBADF;
    }
    // The path behind a live handle was already in cameras_ when it was opened.
    auto& controls = cameras_[camera->second];
    if (request == VIDIOC_QUERYCTRL) {
        auto* query = static_cast<v4l2_queryctrl*>(argument);
        if ((query->id & V4L2_CTRL_FLAG_NEXT_CTRL) != 0) {
            if (refuseNextControl) {
                return -EINVAL;
            }
            // upper_bound finds the smallest id strictly above the one given; for example, the
            // flag alone yields the lowest control.
            const auto next = controls.upper_bound(query->id & ~V4L2_CTRL_FLAG_NEXT_CTRL);
            if (next == controls.end()) {
                return -EINVAL;
            }
            *query = next->second.query;
            return 0;
        }
        const auto found = controls.find(query->id);
        if (found == controls.end()) {
            return -EINVAL;
        }
        *query = found->second.query;
        return 0;
    }
    if (request == VIDIOC_QUERYMENU) {
        auto* item = static_cast<v4l2_querymenu*>(argument);
        const auto found = controls.find(item->id);
        // Menus may have gaps, so a missing index is EINVAL even though the control exists.
        if (found == controls.end() || found->second.menu.count(item->index) == 0) {
            return -EINVAL;
        }
        const std::string& name = found->second.menu.at(item->index);
        // For integer menus the stored text is parsed into the numeric value; other menus copy the
        // text as the item's name.
        if (found->second.query.type == V4L2_CTRL_TYPE_INTEGER_MENU) {
            item->value = std::stoll(name);
        } else {
            std::strncpy(reinterpret_cast<char*>(item->name), name.c_str(), sizeof item->name - 1);
        }
        return 0;
    }
    if (request == VIDIOC_G_CTRL || request == VIDIOC_S_CTRL) {
        auto* control = static_cast<v4l2_control*>(argument);
        const auto found = controls.find(control->id);
        if (found == controls.end()) {
            return -EINVAL;
        }
        if (request == VIDIOC_G_CTRL) {
            control->value = found->second.value;
            return 0;
        }
        const v4l2_queryctrl& query = found->second.query;
        const std::string& path = handles_.at(handle);
        // The checks run in a fixed order: injected failure (EIO), then read-only (EACCES), then
        // range (ERANGE). A failing control therefore reports EIO even for a value that is out of
        // range. The step size is not checked.
        const auto& failing = failing_[path];
        if (std::find(failing.begin(), failing.end(), control->id) != failing.end()) {
            return -EIO;
        }
        if ((query.flags & V4L2_CTRL_FLAG_READ_ONLY) != 0) {
            return -EACCES;
        }
        if (control->value < query.minimum || control->value > query.maximum) {
            return -ERANGE;
        }
        // An inactive control accepts the write and returns 0, but keeps its value and adds
        // nothing to writes.
        const bool ignored = (query.flags & V4L2_CTRL_FLAG_INACTIVE) != 0;
        if (!ignored) {
            found->second.value = control->value;
            writes.emplace_back(control->id, control->value);
        }
        // Pairings are re-evaluated after every accepted write to the automatic control, even when
        // that control is inactive.
        for (const Pairing& pairing : pairings_[path]) {
            if (pairing.automaticId == control->id) {
                followAutomatic(controls, pairing);
            }
        }
        return 0;
    }
    return -ENOTTY;
}

void FakeV4l2Io::pairAutomatic(const std::string& path, std::uint32_t automaticId, std::uint32_t manualId,
                               std::int32_t manualMode, std::int32_t valueWhileAutomatic)
{
    pairings_[path].push_back({automaticId, manualId, manualMode, valueWhileAutomatic});
    // The pairing is applied at once, so the manual control's flag and value match the automatic
    // control's current value.
    followAutomatic(cameras_[path], pairings_[path].back());
}

void FakeV4l2Io::followAutomatic(std::map<std::uint32_t, Control>& controls, const Pairing& pairing)
{
    // Any value other than manualMode counts as automatic. For example, with manualMode 1 and a
    // value of 3, the manual control becomes inactive and is set to valueWhileAutomatic.
    const bool automatic = controls.at(pairing.automaticId).value != pairing.manualMode;
    Control& manual = controls.at(pairing.manualId);
    if (automatic) {
        manual.query.flags |= V4L2_CTRL_FLAG_INACTIVE;
        manual.value = pairing.valueWhileAutomatic;
    } else {
        // Going back to manual only clears the flag; the value stays where the automatic mode left
        // it.
        manual.query.flags &= ~static_cast<std::uint32_t>(V4L2_CTRL_FLAG_INACTIVE);
    }
}

}  // namespace quintarn::testing
