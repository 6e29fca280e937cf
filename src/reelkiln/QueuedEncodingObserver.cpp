/*
 * Forwards each encoding event from the job's thread by posting a call on the window's queue. This
 * way the window logic is only touched on the window's thread.
 */
#include "reelkiln/QueuedEncodingObserver.h"

#include "reelkiln/ReelkilnWindowLogic.h"
#include "reelkiln/WindowThreadQueue.h"

namespace quintarn::reelkiln {

void QueuedEncodingObserver::framesChosen(const FrameSelection& selection)
{
    // Arguments are captured by copy, since the caller's references need not outlive the posted
    // call; the logic is captured as a pointer.
    queue_.post([logic = &logic_, selection] { logic->showSelection(selection); });
}

void QueuedEncodingObserver::encodingStarted(int frameCount, int width, int height,
                                             const std::filesystem::path& video)
{
    queue_.post([logic = &logic_, frameCount, width, height, video] {
        logic->showStarted(frameCount, width, height, video);
    });
}

void QueuedEncodingObserver::progressed(const EncodingProgress& progress)
{
    queue_.post([logic = &logic_, progress] { logic->showProgress(progress); });
}

void QueuedEncodingObserver::noticed(const std::string& notice)
{
    queue_.post([logic = &logic_, notice] { logic->showNotice(notice); });
}

}  // namespace quintarn::reelkiln
