#pragma once

#include "reelkiln/EncodingObserver.h"

namespace quintarn::reelkiln {

class ReelkilnWindowLogic;
class WindowThreadQueue;

// Hands what the encoding thread hears over to the window's thread, through the window's queue,
// where the logic shows it; calls that come after the window is gone are dropped by the queue.
class QueuedEncodingObserver : public EncodingObserver {
public:
    QueuedEncodingObserver(WindowThreadQueue& queue, ReelkilnWindowLogic& logic)
        : queue_(queue), logic_(logic)
    {
    }

    void framesChosen(const FrameSelection& selection) override;
    void encodingStarted(int frameCount, int width, int height, const std::filesystem::path& video) override;
    void progressed(const EncodingProgress& progress) override;
    void noticed(const std::string& notice) override;

private:
    WindowThreadQueue& queue_;
    ReelkilnWindowLogic& logic_;
};

}  // namespace quintarn::reelkiln
