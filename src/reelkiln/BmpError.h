#pragma once

#include "reelkiln/ReelkilnError.h"

namespace quintarn::reelkiln {

// A bitmap file that cannot be read: missing, truncated, corrupt or of a kind we do not read.
// The text names the file and says what is wrong with it.
class BmpError : public ReelkilnError {
public:
    using ReelkilnError::ReelkilnError;
};

}  // namespace quintarn::reelkiln
