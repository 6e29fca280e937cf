#pragma once

namespace quintarn::reelkiln {

// The parts of Reelkiln's window that its logic speaks of, from the top down. Each view makes one
// toolkit control for each.
enum class ReelkilnControl {
    Purpose,        // the first line: what Reelkiln does
    Headline,       // "Encoding frame N of M", "Video saved", "No video made" (bold)
    Progress,       // the progress bar
    TimeLeft,       // the video's size and name at first, then the time left
    VideoPath,      // the saved video's path, to read and to select
    MissingFrames,  // "1 frame was missing: frame 5."
    Error,          // what went wrong (in red)
    UnopenedPath,   // the path the desktop could not open, in a read-only box to copy it from
    Details,        // the log of frames used, missing and left out
    PlayButton,
    ShowFolderButton,
    MakeAgainButton,
    SmoothButton,
    CloseButton,  // "Cancel" while working, "Close" after
};

}  // namespace quintarn::reelkiln
