#pragma once

#include <algorithm>
#include <string>

namespace quintarn::testing {

// A file or folder name for a test as this system allows it: Windows refuses the double quote in
// names (as it does < > | ? * and :), so there each double quote becomes an apostrophe. Names that
// need care everywhere they go (spaces, quotes, letters beyond ASCII) keep all the rest.
inline std::string nameThisSystemAllows(std::string name)
{
#ifdef _WIN32
    std::replace(name.begin(), name.end(), '"', '\'');
#endif
    return name;
}

}  // namespace quintarn::testing
