#pragma once

#include "reelkiln/EncodingSettings.h"

namespace quintarn::reelkiln {

// Reelkiln's window as the program sees it: shown when there is a display, closed from any thread
// when the system asks the program to end. Each build brings its own (the Qt one on Linux).
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // Whether there is a display to show the window on.
    virtual bool canShow() const = 0;
    // Shows the window, makes the video and returns the program's exit code once it is closed.
    virtual int run(const EncodingSettings& settings) = 0;
    // Closes the window, which cancels its work; safe from any thread, also before and after run().
    virtual void closeFromAnyThread() = 0;
};

}  // namespace quintarn::reelkiln
