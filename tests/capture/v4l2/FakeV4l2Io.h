#pragma once

#include "capture/v4l2/V4l2Io.h"

#include <linux/videodev2.h>
#include <map>
#include <string>
#include <vector>

namespace quintarn::testing {

// A camera's control table behind the V4L2 ioctls, as a driver answers them.
class FakeV4l2Io : public V4l2Io {
public:
    struct Control {
        v4l2_queryctrl query;
        std::int32_t value;
        std::map<std::uint32_t, std::string> menu;  // index -> name; gaps allowed
    };

    void addControl(const std::string& path, std::uint32_t id, std::uint32_t type, const char* name,
                    std::int32_t minimum, std::int32_t maximum, std::int32_t step, std::int32_t defaultValue,
                    std::uint32_t flags = 0, std::map<std::uint32_t, std::string> menu = {});

    int open(const std::string& path) override;
    // The cameras' nodes and those refused by denyOpening, in natural order.
    std::vector<std::string> deviceNodes() override;
    // `path` exists but this user may not open it (EACCES), as a node outside the group "video".
    void denyOpening(const std::string& path) { denied_.push_back(path); }
    int ioctl(int handle, unsigned long request, void* argument) override;
    void close(int handle) override;

    // Makes `manualId` inactive while `automaticId` is not `manualMode` (autofocus on, exposure
    // automatic); meanwhile the camera moves it to `valueWhileAutomatic` itself and, like UVC
    // cameras, ignores values written to it.
    void pairAutomatic(const std::string& path, std::uint32_t automaticId, std::uint32_t manualId,
                       std::int32_t manualMode, std::int32_t valueWhileAutomatic);
    // Control `id` refuses every value with EIO, as a camera whose firmware stalls the request.
    void failSetting(const std::string& path, std::uint32_t id) { failing_[path].push_back(id); }

    std::int32_t value(const std::string& path, std::uint32_t id) const;
    // Every successful VIDIOC_S_CTRL, in order: control id and value.
    std::vector<std::pair<std::uint32_t, std::int32_t>> writes;
    int openHandles() const { return static_cast<int>(handles_.size()); }
    // Whether the next calls behave like a driver without V4L2_CTRL_FLAG_NEXT_CTRL.
    bool refuseNextControl = false;

private:
    struct Pairing {
        std::uint32_t automaticId;
        std::uint32_t manualId;
        std::int32_t manualMode;
        std::int32_t valueWhileAutomatic;
    };
    void followAutomatic(std::map<std::uint32_t, Control>& controls, const Pairing& pairing);

    std::map<std::string, std::map<std::uint32_t, Control>> cameras_;
    std::map<std::string, std::vector<Pairing>> pairings_;
    std::map<std::string, std::vector<std::uint32_t>> failing_;
    std::vector<std::string> denied_;
    std::map<int, std::string> handles_;
    int nextHandle_ = 3;
};

}  // namespace quintarn::testing
