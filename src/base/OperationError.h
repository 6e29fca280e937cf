#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quintarn {

// A failed operation whose description is what the user is shown, so it names what failed and
// why ("Cannot write /x/Images/TimeLapse_001.BMP: No such file or directory"). The code is the
// caller's number for the failure (an errno value for file operations), -1 when there is none.
class OperationError : public std::runtime_error {
public:
    explicit OperationError(const std::string& description, std::int32_t code = -1)
        : std::runtime_error(description), code_(code)
    {
    }
    std::string description() const { return what(); }
    std::int32_t code() const { return code_; }

private:
    std::int32_t code_;
};

}  // namespace quintarn
