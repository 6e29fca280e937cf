/*
 * The text is built in a 128-byte buffer; snprintf cuts a longer one short.
 */
#include "capture/VideoFormat.h"

#include <cmath>
#include <cstdio>

namespace quintarn {

std::string VideoFormat::describe() const
{
    char text[128];
    const double fps = framesPerSecond();
    // A zero or negative rate, including one from a non-positive denominator, shows no rate.
    if (fps <= 0) {
        std::snprintf(text, sizeof text, "%s %d x %d", pixelFormat.c_str(), width, height);
    } else if (std::fabs(fps - std::round(fps)) < 0.005) {
        std::snprintf(text, sizeof text, "%s %d x %d, %.0f fps", pixelFormat.c_str(), width, height, fps);
    } else {
        std::snprintf(text, sizeof text, "%s %d x %d, %.2f fps", pixelFormat.c_str(), width, height, fps);
    }
    return text;
}

}  // namespace quintarn
