#pragma once

#include "reelkiln/EncodingProgress.h"
#include "reelkiln/FrameSelection.h"

#include <filesystem>
#include <string>

namespace quintarn::reelkiln {

// Hears how a making of a video goes. Called on the thread that runs the job; a window hands
// the news on to its own thread.
class EncodingObserver {
public:
    virtual ~EncodingObserver() = default;

    // Which frames go into the video and which stay out, and why.
    virtual void framesChosen(const FrameSelection& selection) = 0;
    // Encoding begins: frameCount frames into a width x height video, to be saved as `video`
    // (or a numbered variant of it, should that name be taken by then).
    virtual void encodingStarted(int frameCount, int width, int height,
                                 const std::filesystem::path& video) = 0;
    virtual void progressed(const EncodingProgress& progress) = 0;
    // Something the user should know that does not stop the video: a frame that could not be
    // read and was replaced, frames that were scaled, an odd size that was padded.
    virtual void noticed(const std::string& notice) = 0;
};

}  // namespace quintarn::reelkiln
