#pragma once

#include <string>
#include <windows.h>

namespace quintarn {

// Media Foundation's failures in words: an HRESULT as the system (or mferror.dll) says it, and a
// CaptureError that names what failed ("Cannot start Test Pattern: The data specified for the
// media type is invalid, inconsistent, or not supported by this object").
class MfError {
public:
    static std::string describe(HRESULT result);
    // Throws CaptureError("<what>: <description>", result) when `result` is a failure.
    static void check(HRESULT result, const std::string& what);
};

}  // namespace quintarn
