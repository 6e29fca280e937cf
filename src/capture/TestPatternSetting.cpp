/*
 * The environment is read on every call, and only the exact value "1" counts, so "true" or "01" do
 * not.
 */
#include "capture/TestPatternSetting.h"

#include <cstdlib>
#include <string>

namespace quintarn {

bool TestPatternSetting::isOn()
{
    const char* value = std::getenv("QUINTARN_TEST_PATTERN");
    return value != nullptr && std::string(value) == "1";
}

}  // namespace quintarn
