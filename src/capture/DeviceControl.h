#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quintarn {

// One adjustable control of a capture device (brightness, exposure, the test pattern's picture...),
// described well enough for a dialog to offer it. Values are integers, as V4L2 and DirectShow's
// camera interfaces give them; ids are the device's own.
struct DeviceControl {
    enum class Kind { Integer, Boolean, Menu, Button };

    std::uint32_t id = 0;
    std::string name;
    Kind kind = Kind::Integer;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 1;
    std::int32_t defaultValue = 0;
    std::int32_t value = 0;
    // Menu entries: value and label.
    std::vector<std::pair<std::int32_t, std::string>> menuItems;
    // Shown but not changeable now (for instance exposure while automatic exposure is on).
    bool inactive = false;
    // The automatic control that takes this one over while it is on (exposure time under
    // automatic exposure, focus under autofocus); 0 for none. See ControlRestoreOrder.
    std::uint32_t automaticId = 0;
};

}  // namespace quintarn
