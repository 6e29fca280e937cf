/*
 * Runs FcInit on its own thread from construction; finish() joins it at most once, and the
 * destructor calls finish() too.
 */
#include "app/FontCacheWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace quintarn {

FontCacheWarmUp::FontCacheWarmUp() : loading_([] { FcInit(); }) {}

FontCacheWarmUp::~FontCacheWarmUp()
{
    finish();
}

void FontCacheWarmUp::finish()
{
    if (loading_.joinable()) {
        loading_.join();
    }
}

}  // namespace quintarn
