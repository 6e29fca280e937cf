#include "capture/SystemV4l2Io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quintarn {

int SystemV4l2Io::open(const std::string& path)
{
    // Non-blocking: opening the node for its controls must never wait for the streaming element.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 ? fd : -errno;
}

int SystemV4l2Io::ioctl(int handle, unsigned long request, void* argument)
{
    int result = 0;
    do {
        result = ::ioctl(handle, request, argument);
    } while (result < 0 && errno == EINTR);
    return result < 0 ? -errno : result;
}

void SystemV4l2Io::close(int handle)
{
    ::close(handle);
}

}  // namespace quintarn
