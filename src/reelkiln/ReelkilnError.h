#pragma once

#include <stdexcept>

namespace quintarn::reelkiln {

// A failure that ends the making of a video. Its text is written for the user, e.g.
// "cannot write /home/me/Videos/run.mp4: Permission denied".
class ReelkilnError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quintarn::reelkiln
