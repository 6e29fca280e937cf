#pragma once

#include "base/RunRecord.h"

#include <ostream>

namespace quintarn {

// Run records in test failures as the lines of their text, not as bytes.
inline void PrintTo(const RunRecord::Frame& frame, std::ostream* out)
{
    RunRecord record;
    record.frames = {frame};
    const std::string text = RunRecordFormat::write(record);
    // The frame's line: after the first two lines, without its line feed.
    std::size_t start = text.find('\n', text.find('\n') + 1) + 1;
    *out << text.substr(start, text.size() - start - 1);
}

inline void PrintTo(const RunRecord& record, std::ostream* out)
{
    *out << RunRecordFormat::write(record);
}

}  // namespace quintarn
