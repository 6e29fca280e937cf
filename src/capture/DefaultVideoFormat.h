#pragma once

#include "capture/VideoFormat.h"

#include <vector>

namespace quintarn {

// The format a device starts with. For a time-lapse the camera's best picture matters more than a
// fast preview (which shows it scaled into its field): the largest size offered at 15 frames a
// second or more, Motion-JPEG allowed, at the lowest such rate (only the preview needs speed, and
// fewer pictures cost less to decode); raw wins only at equal size and rate. Without any rate of
// 15 or more: the largest size at its fastest rate. Empty for none.
class DefaultVideoFormat {
public:
    static VideoFormat among(const std::vector<VideoFormat>& offered);
};

}  // namespace quintarn
