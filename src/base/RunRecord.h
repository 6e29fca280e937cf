#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quintarn {

// Why a frame of a run was not saved, as far as the time-lapse program can tell.
enum class FrameLossCause {
    Camera,       // no picture to save: the camera is gone, stalled or not connected
    DiskFull,     // the file could not be written for lack of space
    WriteFailed,  // the file could not be written for another reason (folder gone, no permission...)
};

// The account of one run of the time-lapse program: when it started, each frame saved (and when)
// or lost (and why), and how it ended. The time-lapse program keeps it in the Images folder
// beside the frames (FrameFolder::kRunRecordFileName), rewritten whole after every frame; Reelkiln
// reads it to choose exactly that run's frames. Times are UTC, to the millisecond.
struct RunRecord {
    using Time = std::chrono::sys_time<std::chrono::milliseconds>;

    enum class Ending {
        Stopped,    // Stop was pressed
        Completed,  // the last frame of a run was taken
    };

    struct Frame {
        int number = 0;
        bool saved = false;
        Time at{};
        FrameLossCause cause = FrameLossCause::Camera;  // when not saved
        std::string detail;                             // when not saved: the failure as the user saw it
        bool operator==(const Frame&) const = default;
    };

    Time started{};
    std::vector<Frame> frames;  // numbers 1, 2, 3... in order
    std::optional<Ending> ending;
    Time endedAt{};  // when `ending` is set

    bool operator==(const RunRecord&) const = default;
};

// The run record as text: UTF-8 lines, each ending in a line feed, that a person can read.
//
//     Quintarn run record 1
//     started 2026-12-18T04:02:15.123Z
//     saved 1 2026-12-18T04:02:15.402Z
//     lost 2 2026-12-18T04:02:20.011Z disk-full Cannot write /x/Images/TimeLapse_002.BMP: No space left on
//     device lost 3 2026-12-18T04:02:25.003Z camera Cannot save a frame to ...: The camera USB Camera was
//     disconnected saved 4 2026-12-18T04:02:30.390Z ended 2026-12-18T04:02:33.000Z stop
//
// The first line names the format and its version. "saved" and "lost" lines follow for frames
// 1, 2, 3... in order, at most FrameFolder::kFramesPerRun of them; the cause is camera, disk-full
// or write-failed, and the rest of the line is the failure as the user was shown it. "ended"
// (stop or complete) comes last, if the run ended; a record without it belongs to a run that is
// still going or whose program was ended.
class RunRecordFormat {
public:
    static constexpr std::string_view kFirstLine = "Quintarn run record 1";
    // Bounds a reader holds a record to: the longest record of a run is about 250 lines of under
    // 600 bytes.
    static constexpr std::size_t kLargestRecordBytes = 256 * 1024;
    static constexpr std::size_t kLongestLineBytes = 1024;
    // A failure's text is cut to this many bytes (at a character's start) when written.
    static constexpr std::size_t kLongestDetailBytes = 600;

    static std::string write(const RunRecord& record);

    struct Parse {
        std::optional<RunRecord> record;
        std::string error;  // when there is no record: what is wrong with the text, e.g. "line 3: ..."
    };
    // Reads a record defensively: any text at all (hostile, cut short, not UTF-8) gives a record
    // or a reason, never more than the bounds above cost.
    static Parse parse(std::string_view text);

    // "2026-12-18T04:02:15.123Z", and back (nothing for any other text).
    static std::string timeText(RunRecord::Time time);
    static std::optional<RunRecord::Time> timeOf(std::string_view text);

    // "camera", "disk-full", "write-failed", and back.
    static std::string_view causeKeyword(FrameLossCause cause);
    static std::optional<FrameLossCause> causeOf(std::string_view keyword);

    // The cause of a failed save of the frame at `framePath`, from what the save threw: a failed
    // write of the file itself says "Cannot write <framePath>: <cause>" (AtomicFileWriter) with the
    // system's error number (errno; GetLastError on Windows) as its code; anything else means the
    // camera had no picture to save.
    static FrameLossCause causeOfFailedSave(std::string_view framePath, std::string_view description,
                                            std::int32_t code);
};

}  // namespace quintarn
