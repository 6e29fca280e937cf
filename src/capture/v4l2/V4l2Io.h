#pragma once

#include <string>
#include <vector>

namespace quintarn {

// The calls the camera controls make on a V4L2 device node, as a small table so that a fake
// camera can stand in for /dev/video* in tests. Results are 0 (or a handle) on success and the
// negative errno on failure.
class V4l2Io {
public:
    virtual ~V4l2Io() = default;
    virtual int open(const std::string& path) = 0;
    virtual int ioctl(int handle, unsigned long request, void* argument) = 0;
    virtual void close(int handle) = 0;
    // The machine's V4L2 device nodes ("/dev/video0"...), in natural order; none where unknown.
    virtual std::vector<std::string> deviceNodes() { return {}; }
};

}  // namespace quintarn
