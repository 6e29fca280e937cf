#pragma once

#include <system_error>

namespace quintarn {

// Win32 error codes (GetLastError) as std::error_code, with Windows' own words for them in UTF-8
// as windowsErrorText gives them ("The system cannot find the file specified"): the C++ runtime's
// std::system_category() on mingw-w64 says "Unknown error code" for each.
const std::error_category& windowsErrorCategory();

// The calling thread's last Win32 error in that category.
std::error_code lastWindowsError();

}  // namespace quintarn
