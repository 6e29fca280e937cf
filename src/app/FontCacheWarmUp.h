#pragma once

#include <thread>

namespace quintarn {

// Loads the system's font configuration and font cache (fontconfig, which Qt's X11 platform uses
// for every text it draws) on a thread of its own while QApplication connects to the display.
// Otherwise the window's first label pays for it on the window's thread: about 7 ms at start-up.
// Make it before the QApplication and call finish() before the first widget is made, so that
// fontconfig is never set up from two threads at once.
class FontCacheWarmUp {
public:
    FontCacheWarmUp();
    ~FontCacheWarmUp();
    FontCacheWarmUp(const FontCacheWarmUp&) = delete;
    FontCacheWarmUp& operator=(const FontCacheWarmUp&) = delete;

    // Waits for the loading to end.
    void finish();

private:
    std::thread loading_;
};

}  // namespace quintarn
