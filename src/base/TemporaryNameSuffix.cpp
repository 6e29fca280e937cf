#include "base/TemporaryNameSuffix.h"

#include <cstdio>
#include <random>

namespace quintarn {

std::string temporaryNameSuffix()
{
    thread_local std::mt19937_64 generator = [] {
        std::random_device entropy;
        std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
        return std::mt19937_64(seed);
    }();
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(generator()));
    return suffix;
}

}  // namespace quintarn
