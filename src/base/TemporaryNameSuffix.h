#pragma once

#include <string>

namespace quintarn {

// The end of a temporary file's name beside the file it will become: ".<16 hex digits>.part",
// random, so that files being written at once never share a name and none is easy to guess.
// Callers still create the file exclusively: a name is unlikely, never certain, to be free.
//
// Each thread draws from a generator of its own, seeded once from the system's entropy source:
// reading that source for every name cost about 35 microseconds a save.
std::string temporaryNameSuffix();

}  // namespace quintarn
