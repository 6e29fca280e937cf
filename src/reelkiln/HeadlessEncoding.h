#pragma once

#include "reelkiln/EncodingOutcome.h"
#include "reelkiln/EncodingSettings.h"
#include "reelkiln/StreamProgressReporter.h"

#include <ostream>
#include <stop_token>

namespace quintarn::reelkiln {

// Makes a video without a window, for scripts: progress and messages on `messages` (standard
// error), the saved video's path alone on `result` (standard output).
class HeadlessEncoding {
public:
    static EncodingOutcome run(const EncodingSettings& settings, std::ostream& messages, std::ostream& result,
                               StreamProgressReporter::Style style, std::stop_token stop);
};

}  // namespace quintarn::reelkiln
