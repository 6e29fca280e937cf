#pragma once

#include <string>

namespace quintarn {

// The words for a C library error number (an errno value, as FFmpeg and the C runtime report
// them) in the form this system's users meet elsewhere: on Windows the system's own text for the
// matching Windows error ("Access is denied." for EACCES, as Explorer and the other messages of
// the program say it), on Linux strerror's ("Permission denied"). One wording a system.
std::string textOfErrorNumber(int errorNumber);

}  // namespace quintarn
