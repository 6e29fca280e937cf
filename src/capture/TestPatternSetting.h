#pragma once

namespace quintarn {

// Whether the built-in test pattern joins the machine's devices (last in the list): when the
// environment variable QUINTARN_TEST_PATTERN is "1", so the program runs with no camera.
class TestPatternSetting {
public:
    static bool isOn();
};

}  // namespace quintarn
