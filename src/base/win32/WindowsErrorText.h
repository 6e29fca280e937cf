#pragma once

#include <string>

namespace quintarn {

// The system's own words for a Win32 error code or an HRESULT ("The system cannot find the path
// specified"), in UTF-8 and without the closing full stop and line break, so that it reads as the
// cause after "Cannot write <path>: ". `module`, when given, is a loaded DLL whose message table
// is asked when the system's is silent (Media Foundation's errors live in mferror.dll). A code
// neither knows is given as "error 0x80070005".
std::string windowsErrorText(unsigned long code, const wchar_t* module = nullptr);

}  // namespace quintarn
