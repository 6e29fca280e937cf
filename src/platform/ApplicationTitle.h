#pragma once

namespace quintarn {

// The program's name as its windows and message boxes show it.
inline constexpr const char* kApplicationTitle = "Quintarn (250 Edition)";

}  // namespace quintarn
