/*
 * Hands the V4l2Io calls to the system's open, ioctl and close, turning each failure into the
 * negative errno, and lists the /dev/videoN nodes in the order of their numbers.
 */
#include "capture/v4l2/SystemV4l2Io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quintarn {

int SystemV4l2Io::open(const std::string& path)
{
    // Non-blocking: opening the node for its controls must never wait for the streaming element.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // The descriptor on success; otherwise errno negated, which callers tell apart from a handle
    // by its sign.
    return fd >= 0 ? fd : -errno;
}

int SystemV4l2Io::ioctl(int handle, unsigned long request, void* argument)
{
    int result = 0;
    // A call cut short by a signal (EINTR) is made again, so a signal arriving mid-call is not
    // reported as the device's failure.
    do {
        result = ::ioctl(handle, request, argument);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? -errno : result;
}

void SystemV4l2Io::close(int handle)
{
    ::close(handle);
}

std::vector<std::string> SystemV4l2Io::deviceNodes()
{
    std::vector<std::pair<long, std::string>> numbered;
    std::error_code error;
    // The error_code form does not throw: an unreadable /dev gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        // Only "video" followed by one or more digits: "video" alone, "video0a" or "video-x" are
        // skipped.
        if (name.size() > 5 && name.starts_with("video") &&
            std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            numbered.emplace_back(std::strtol(name.c_str() + 5, nullptr, 10), entry.path().string());
        }
    }
    // Sorting by the parsed number puts /dev/video2 before /dev/video10, which sorting the text
    // would not.
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> nodes;
    for (auto& [number, path] : numbered) {
        nodes.push_back(std::move(path));
    }
    return nodes;
}

}  // namespace quintarn
