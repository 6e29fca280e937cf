/*
 * Turns each lost frame into the line that names its stretch of consecutive losses and the latest
 * reason.
 */
#include "engine/LostFrameLog.h"

namespace quintarn {

std::string LostFrameLog::add(int number, const std::string& reason)
{
    // last_ of 0 means nothing lost since clear(). After 118 and 119 are lost, 120 gives "Frames
    // 118 to 120"; 125 then starts over as "Frame 125".
    if (last_ == 0 || number != last_ + 1) {
        first_ = number;
    }
    last_ = number;
    if (first_ == last_) {
        return "Frame " + std::to_string(number) + " was not saved: " + reason;
    }
    return "Frames " + std::to_string(first_) + " to " + std::to_string(last_) + " were not saved: " + reason;
}

}  // namespace quintarn
