#pragma once

#include <filesystem>
#include <string>

namespace quintarn::reelkiln {

enum class EncodingStatus {
    Finished,     // the video is saved
    AlreadyMade,  // the video of these frames was there already; `video` names it
    NoFrames,     // nothing to make a video of
    Failed,       // something went wrong; nothing is left behind
    Cancelled,    // stopped on request; nothing is left behind
};

// How a making of a video ended.
struct EncodingOutcome {
    EncodingStatus status = EncodingStatus::Failed;
    std::filesystem::path video;  // the saved video, when Finished or AlreadyMade
    std::string message;          // for the user: what went wrong, when not Finished

    // The program's exit code for this outcome.
    int exitCode() const { return exitCodeOf(status); }

    static int exitCodeOf(EncodingStatus status)
    {
        switch (status) {
        case EncodingStatus::Finished:
        case EncodingStatus::AlreadyMade:
            return 0;
        case EncodingStatus::NoFrames:
            return 3;
        case EncodingStatus::Cancelled:
            return 130;
        case EncodingStatus::Failed:
            break;
        }
        return 1;
    }
};

}  // namespace quintarn::reelkiln
