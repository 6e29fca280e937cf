#pragma once

#include "capture/v4l2/V4l2Io.h"

namespace quintarn {

// V4l2Io on the real device nodes.
class SystemV4l2Io : public V4l2Io {
public:
    int open(const std::string& path) override;
    int ioctl(int handle, unsigned long request, void* argument) override;
    void close(int handle) override;
    std::vector<std::string> deviceNodes() override;
};

}  // namespace quintarn
