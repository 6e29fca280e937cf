#pragma once

#include "reelkiln/EncodingObserver.h"

namespace quintarn::reelkiln {

class ReelkilnWindow;

// Hands what the encoding thread hears over to the window's thread, as queued calls; calls that
// arrive after the window is gone are dropped by Qt.
class QueuedEncodingObserver : public EncodingObserver {
public:
    explicit QueuedEncodingObserver(ReelkilnWindow& window) : window_(window) {}

    void framesChosen(const FrameSelection& selection) override;
    void encodingStarted(int frameCount, int width, int height, const std::filesystem::path& video) override;
    void progressed(const EncodingProgress& progress) override;
    void noticed(const std::string& notice) override;

private:
    ReelkilnWindow& window_;
};

}  // namespace quintarn::reelkiln
