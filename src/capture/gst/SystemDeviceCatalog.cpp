/*
 * Builds the lists of capture devices from a device monitor. Video sources pass a capability
 * check, lose duplicates of V4L2 devices seen through another provider, are sorted by device path
 * and then by name, and get a suffix when display names repeat. Audio sources skip monitors of
 * outputs. Each list is cached on its first call and returned from the cache afterwards.
 * missingVideoDevices probes V4L2 nodes that no listed device occupies for permission failures.
 * After startWatching, reportChangesTo turns monitor additions and removals into listener calls,
 * checking additions against the cached video list.
 */
#include "capture/gst/SystemDeviceCatalog.h"

#include "capture/TestPatternSetting.h"
#include "capture/gst/DeviceIdentity.h"
#include "capture/gst/GstAudioDevice.h"
#include "capture/gst/GstDeviceMonitorPort.h"
#include "capture/gst/GstVideoDevice.h"
#include "capture/gst/TestPatternDevice.h"
#include "capture/gst/TestToneDevice.h"
#include "capture/gst/VideoFormatCaps.h"
#include "capture/v4l2/SystemV4l2Io.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <linux/videodev2.h>
#include <map>

namespace quintarn {
namespace {

std::string stringProperty(GstDevice* device, const char* key)
{
    GstStructurePtr properties(gst_device_get_properties(device));
    // A device without properties, or without the key, yields an empty string.
    if (!properties) {
        return {};
    }
    const gchar* value = gst_structure_get_string(properties.get(), key);
    return value != nullptr ? value : std::string();
}

// False for V4L2 nodes whose capabilities say they deliver no pictures (metadata nodes).
bool canCapturePictures(GstDevice* device)
{
    GstStructurePtr properties(gst_device_get_properties(device));
    guint deviceCaps = 0;
    // Only a device that reports V4L2 device caps can be rejected on them; any other device is
    // judged by its caps alone.
    if (properties && gst_structure_get_uint(properties.get(), "v4l2.device.device_caps", &deviceCaps)) {
        if ((deviceCaps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) == 0) {
            return false;
        }
    }
    GstCapsPtr caps(gst_device_get_caps(device));
    // A device whose caps expand to no picture format at all is not listed.
    return !VideoFormatCaps::expand(caps.get()).empty();
}

std::string displayNameOf(GstDevice* device)
{
    GCharPtr name(gst_device_get_display_name(device));
    return name ? std::string(name.get()) : std::string("Video device");
}

// "/dev/video2" < "/dev/video10": digit runs compare as numbers.
bool naturalLess(const std::string& a, const std::string& b)
{
    // Example: "/dev/video2" and "/dev/video10" match up to "/dev/video", then the runs 2 and 10
    // compare as numbers, so the first is less; runs such as "07" and "7" count as equal and
    // comparison moves on.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) {
                ++endA;
            }
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) {
                ++endB;
            }
            const unsigned long numberA = std::strtoul(a.substr(i, endA - i).c_str(), nullptr, 10);
            const unsigned long numberB = std::strtoul(b.substr(j, endB - j).c_str(), nullptr, 10);
            if (numberA != numberB) {
                return numberA < numberB;
            }
            i = endA;
            j = endB;
        } else {
            if (a[i] != b[j]) {
                return a[i] < b[j];
            }
            ++i;
            ++j;
        }
    }
    // When one side runs out, the one with less left over is less, e.g. "cam" before "cam1"; equal
    // strings give false.
    return a.size() - i < b.size() - j;
}

struct Candidate {
    GstDevicePtr device;
    std::string name;
    // Empty when the device reports no path.
    std::string path;
    bool isV4l2;
};

}  // namespace

SystemDeviceCatalog::SystemDeviceCatalog(std::shared_ptr<DeviceMonitorPort> monitor,
                                         std::shared_ptr<V4l2Io> v4l2, bool includeTestPattern)
    : monitor_(std::move(monitor)), v4l2_(std::move(v4l2)), includeTestPattern_(includeTestPattern)
{
}

std::shared_ptr<SystemDeviceCatalog> SystemDeviceCatalog::forThisMachine()
{
    return std::make_shared<SystemDeviceCatalog>(std::make_shared<GstDeviceMonitorPort>(),
                                                 std::make_shared<SystemV4l2Io>(),
                                                 TestPatternSetting::isOn());
}

std::vector<std::shared_ptr<CaptureDevice>> SystemDeviceCatalog::videoDevices()
{
    if (video_) {
        // After the first call the cached list is returned; devices that appear later reach
        // callers only through the watch.
        return *video_;
    }
    std::vector<Candidate> candidates;
    for (GstDevicePtr& device : monitor_->devices("Video/Source")) {
        if (!canCapturePictures(device.get())) {
            continue;
        }
        Candidate candidate;
        candidate.name = displayNameOf(device.get());
        candidate.path = GstVideoDevice::devicePathOf(device.get());
        candidate.isV4l2 = GstVideoDevice::madeByV4l2Provider(device.get());
        candidate.device = std::move(device);
        candidates.push_back(std::move(candidate));
    }
    // A camera seen through V4L2 and again through another provider is kept once, as V4L2.
    std::vector<bool> duplicate(candidates.size(), false);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& candidate = candidates[i];
        // Only non-V4L2 entries are dropped, and only when some V4L2 entry has the same non-empty
        // path or the same display name; V4L2 entries sharing a name are all kept.
        duplicate[i] =
            !candidate.isV4l2 &&
            std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& other) {
                return other.isV4l2 && ((!candidate.path.empty() && other.path == candidate.path) ||
                                        other.name == candidate.name);
            });
    }
    std::vector<Candidate> kept;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!duplicate[i]) {
            kept.push_back(std::move(candidates[i]));
        }
    }
    // Entries with a path come first, in natural path order; pathless ones follow in natural name
    // order, and the stable sort keeps the monitor's order among ties.
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) {
        if (a.path.empty() != b.path.empty()) {
            return !a.path.empty();
        }
        if (!a.path.empty()) {
            return naturalLess(a.path, b.path);
        }
        return naturalLess(a.name, b.name);
    });
    std::map<std::string, int> nameCount;
    for (const Candidate& candidate : kept) {
        ++nameCount[candidate.name];
    }
    std::vector<std::shared_ptr<CaptureDevice>> devices;
    std::map<std::string, int> seen;
    for (Candidate& candidate : kept) {
        std::string name = candidate.name;
        // Example: two "USB Camera" entries, one at /dev/video0 and one without a path, become
        // "USB Camera (/dev/video0)" and "USB Camera #2", since the number counts every entry of
        // that name in sorted order.
        if (nameCount[candidate.name] > 1) {
            const int number = ++seen[candidate.name];
            name += candidate.path.empty() ? " #" + std::to_string(number) : " (" + candidate.path + ")";
        }
        devices.push_back(std::make_shared<GstVideoDevice>(std::move(candidate.device), name, v4l2_));
    }
    if (includeTestPattern_) {
        // The test pattern, when switched on, is always last.
        devices.push_back(std::make_shared<TestPatternDevice>());
    }
    video_ = devices;
    return devices;
}

std::vector<std::shared_ptr<AudioDevice>> SystemDeviceCatalog::audioDevices()
{
    if (audio_) {
        return *audio_;
    }
    // Audio names are used as the monitor gives them, in its order, with no merging or sorting.
    std::vector<std::shared_ptr<AudioDevice>> devices;
    for (GstDevicePtr& device : monitor_->devices("Audio/Source")) {
        // PulseAudio lists the monitor of every output as a source too; those record what the
        // machine plays, not a microphone.
        if (stringProperty(device.get(), "device.class") == "monitor") {
            continue;
        }
        std::string name = displayNameOf(device.get());
        devices.push_back(std::make_shared<GstAudioDevice>(std::move(device), name));
    }
    if (includeTestPattern_) {
        devices.push_back(std::make_shared<TestToneDevice>());
    }
    audio_ = devices;
    return devices;
}

std::string SystemDeviceCatalog::missingVideoDevices()
{
    const auto listed = videoDevices();
    std::string refused;
    // Without a V4L2 interface there are no nodes to check, and the result is empty.
    for (const std::string& node : v4l2_ ? v4l2_->deviceNodes() : std::vector<std::string>{}) {
        const bool isListed = std::any_of(listed.begin(), listed.end(),
                                          [&](const auto& device) { return device->location() == node; });
        if (isListed) {
            continue;
        }
        const int handle = v4l2_->open(node);
        // A node that opens is closed at once and not reported; failures other than EACCES and
        // EPERM are ignored, judged by the negative error number open returns.
        if (handle >= 0) {
            v4l2_->close(handle);
        } else if (handle == -EACCES || handle == -EPERM) {
            refused += (refused.empty() ? "" : ", ") + node;
        }
    }
    if (refused.empty()) {
        return {};
    }
    // Example result: "This user may not open the camera /dev/video0, /dev/video1: permission
    // denied ...".
    return "This user may not open the camera " + refused +
           ": permission denied (on most systems a member of the group \"video\" may)";
}

void SystemDeviceCatalog::startWatching()
{
    // Later calls keep the first watch.
    if (!watch_) {
        watch_ = monitor_->watch("Video/Source");
    }
}

void SystemDeviceCatalog::reportChangesTo(DeviceCatalogListener* listener)
{
    if (!watch_ || listener == nullptr) {
        return;
    }
    watch_->deliverTo([this, listener](GstDevice* device, bool added) {
        if (!added) {
            // Removals are reported by identity whether or not the device was ever listed.
            listener->videoDeviceRemoved(DeviceIdentity::of(device));
        } else if (auto captureDevice = deviceFromWatch(device)) {
            listener->videoDeviceAdded(std::move(captureDevice));
        }
    });
}

std::shared_ptr<CaptureDevice> SystemDeviceCatalog::deviceFromWatch(GstDevice* device) const
{
    if (!canCapturePictures(device)) {
        return nullptr;
    }
    const std::string path = GstVideoDevice::devicePathOf(device);
    std::string name = displayNameOf(device);
    const bool isV4l2 = GstVideoDevice::madeByV4l2Provider(device);
    const std::string identity = DeviceIdentity::of(device);
    bool nameTaken = false;
    // Compares against the cached list, which is empty when videoDevices has not been called yet.
    for (const auto& known : video_.value_or(std::vector<std::shared_ptr<CaptureDevice>>{})) {
        const bool samePlace = !path.empty() && known->location() == path;
        // A non-V4L2 device matching a listed device's place or display name is ignored, the same
        // rule as in videoDevices.
        if (!isV4l2 && (samePlace || known->displayName() == name)) {
            return nullptr;
        }
        // A camera that comes back keeps its name; another of the same kind is told apart.
        nameTaken = nameTaken || (known->displayName() == name && known->identity() != identity);
    }
    // Example: with "USB Camera" listed, a different camera of that name at /dev/video4 becomes
    // "USB Camera (/dev/video4)", while the listed one reconnecting with the same identity keeps
    // its plain name; without a path the name stays unchanged.
    if (nameTaken && !path.empty()) {
        name += " (" + path + ")";
    }
    return std::make_shared<GstVideoDevice>(shareGstObject(device), name, v4l2_);
}

}  // namespace quintarn
