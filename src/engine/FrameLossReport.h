#pragma once

#include <string>

namespace quintarn {

// Where the engine tells which frames of a run were lost and why, beside the failure box (which
// shows one failure at a time): the window's status panel.
class FrameLossReport {
public:
    virtual ~FrameLossReport() = default;
    // `line` as LostFrameLog gives it; the newest replaces the one before. An empty line: a new
    // run has started, nothing of it is lost.
    virtual void reportLostFrames(const std::string& line) = 0;
};

}  // namespace quintarn
