#pragma once

#include "capture/CaptureError.h"

#include <functional>
#include <string>

namespace quintarn::testing {

// The description of the CaptureError that `call` throws; empty when it throws none.
inline std::string failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CaptureError& error) {
        return error.description();
    }
    return {};
}

}  // namespace quintarn::testing
