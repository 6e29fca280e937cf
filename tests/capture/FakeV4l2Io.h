#pragma once

#include "capture/V4l2Io.h"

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
    int ioctl(int handle, unsigned long request, void* argument) override;
    void close(int handle) override;

    std::int32_t value(const std::string& path, std::uint32_t id) const;
    int openHandles() const { return static_cast<int>(handles_.size()); }
    // Whether the next calls behave like a driver without V4L2_CTRL_FLAG_NEXT_CTRL.
    bool refuseNextControl = false;

private:
    std::map<std::string, std::map<std::uint32_t, Control>> cameras_;
    std::map<int, std::string> handles_;
    int nextHandle_ = 3;
};

}  // namespace quintarn::testing
