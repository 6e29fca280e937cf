#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quintarn::reelkiln {

// One frame file that goes into the video.
struct SelectedFrame {
    int number = 0;  // 1 for TimeLapse_001.BMP
    std::filesystem::path path;
    std::chrono::nanoseconds modified{};  // when it was written, since the epoch
};

// Frame files of consecutive numbers that stay out of the video, for the same reason.
struct LeftOutFrames {
    int firstNumber = 0;
    int lastNumber = 0;
    std::string reason;  // e.g. "older than TimeLapse_001.BMP: left from an earlier run"
};

// Frames of consecutive numbers that go into the video although they may be left from an
// earlier run: the folder cannot tell.
struct DoubtfulFrames {
    int firstNumber = 0;
    int lastNumber = 0;
    std::string reason;  // e.g. "written 4 min before TimeLapse_002.BMP, ..."
};

// Which frames of an images folder make the video of the latest run, and which do not, and why.
struct FrameSelection {
    std::filesystem::path folder;
    std::vector<SelectedFrame> used;  // in the order they were taken
    // Numbers of the latest run that have no frame of that run: from 1 to the last frame used, or
    // with the run's record every frame it lost. The video goes on without them.
    std::vector<int> missing;
    // Why a missing number is missing, where it is known (the run's record, or what the folder
    // holds under the frame's name); the others were not delivered by the camera.
    std::map<int, std::string> whyMissing;
    // What the user was shown when a missing frame was lost ("Cannot write ...: No space left on
    // device"), from the run's record.
    std::map<int, std::string> missingDetails;
    std::vector<LeftOutFrames> leftOut;
    std::vector<DoubtfulFrames> keptInDoubt;
    std::string whyNoFrames;  // set when `used` is empty, e.g. "there is no TimeLapse_NNN.BMP"
    // The run's record says the latest run saved no frame (whyNoFrames says when it started and
    // what it lost): the older frames in the folder are no video of it.
    bool latestRunSavedNothing = false;
    // Whether the frames were chosen by the run's record (base/RunRecord.h) rather than by their
    // times, and what there is to say about the record (damaged, or of a run that did not end).
    bool chosenByRunRecord = false;
    std::vector<std::string> notes;

    // The selection in sentences for the user: the notes, one for the frames used (when there
    // are), one for each stretch of missing frames of the same reason, one for each group left out
    // or kept in doubt.
    std::vector<std::string> describe() const;

    // One short line: "1 frame was missing: frame 5.", "87 frames were missing: frames 4 to 90.",
    // "9 frames were missing: frames 4 to 6, 9 and 20 to 24.", beyond three stretches the first two
    // and how many more; or "No frame was missing."
    std::string describeMissing() const;

    // Missing numbers as stretches of consecutive ones of the same reason.
    struct MissingStretch {
        int first = 0;
        int last = 0;
        std::string reason;
        std::string detail;  // of the stretch's first frame; may be empty

        // "not saved: disk full (Cannot write ...: No space left on device)"
        std::string describeReason() const { return detail.empty() ? reason : reason + " (" + detail + ")"; }
    };
    std::vector<MissingStretch> missingStretches() const;

    // Why a missing frame is missing when nothing more is known: a run without a record loses a
    // frame when the camera has none to give.
    static constexpr const char* kNotDelivered = "not delivered by the camera";
};

}  // namespace quintarn::reelkiln
