#pragma once

#include <string>

namespace quintarn {

// Which physical camera a device node belongs to, from its DeviceIdentity: one USB camera may
// offer several nodes (a laptop's colour and infrared cameras share one USB device), whose
// identities differ only by the USB interface. Nodes of one camera give the same answer; a device
// without USB details (the test pattern, another provider's) is a camera of its own.
class PhysicalCamera {
public:
    static std::string of(const std::string& deviceIdentity);
};

}  // namespace quintarn
