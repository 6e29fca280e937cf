#pragma once

#include <string>

namespace quintarn {

// The frames of a run that could not be saved, told in one line that names them and the reason of
// the latest, so someone back after a night sees the whole stretch: "Frame 7 was not saved: ..."
// or "Frames 118 to 131 were not saved: ...". A frame that does not follow the last lost one
// starts a new stretch.
class LostFrameLog {
public:
    // Notes frame `number` as lost for `reason`; the line to show now.
    std::string add(int number, const std::string& reason);
    // A new run: nothing lost yet.
    void clear() { first_ = last_ = 0; }

private:
    int first_ = 0;
    int last_ = 0;
};

}  // namespace quintarn
