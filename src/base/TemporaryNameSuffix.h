#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quintarn {

// The end of a temporary file's name beside the file it will become: ".<16 hex digits>.part",
// random, so that files being written at once never share a name and none is easy to guess.
// Callers still create the file exclusively: a name is unlikely, never certain, to be free.
//
// Each thread draws from a generator of its own, seeded once from the system's entropy source:
// reading that source for every name cost about 35 microseconds a save.
std::string temporaryNameSuffix();

// The name that a temporary named "." + name + temporaryNameSuffix() stands in for:
// "TimeLapse_004.BMP" for ".TimeLapse_004.BMP.0123456789abcdef.part"; none for any other name
// (the hex digits in lower case, as they are drawn).
std::optional<std::string_view> finalNameOfTemporary(std::string_view temporaryName);

}  // namespace quintarn
