#pragma once

#include "base/FileLock.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace quintarn::reelkiln {

// What to do when the video's name is already taken.
enum class ExistingFilePolicy {
    AddNumber,  // TimeLapse_20250101-120000_2.mp4, _3, ...: for names Reelkiln makes up
    Refuse,     // a name the user gave: never replace their file, say so instead
};

// The file a video is written to: first an unfinished stand-in beside the final name (hidden,
// ".<name>.part-XXXXXX"), which takes the final name only when the video is complete. Taking the
// name is one atomic step that fails when the name exists, so nothing is ever overwritten, and two
// Reelkilns finishing at once end up with two names. A stand-in not published is removed.
class VideoOutputFile {
public:
    // Creates the stand-in. Throws ReelkilnError "cannot write <name>: <reason>" when the folder
    // cannot take it, or, with Refuse, when the name is taken.
    VideoOutputFile(std::filesystem::path intendedPath, ExistingFilePolicy policy);
    ~VideoOutputFile();
    VideoOutputFile(const VideoOutputFile&) = delete;
    VideoOutputFile& operator=(const VideoOutputFile&) = delete;

    const std::filesystem::path& intendedPath() const { return intendedPath_; }
    const std::filesystem::path& temporaryPath() const { return temporaryPath_; }

    // Flushes the finished stand-in to disk and gives it the intended name, or, with AddNumber,
    // the first free numbered variant. Returns the name it took.
    std::filesystem::path publish();

    // Whether `fileName` is the stand-in of a video in its folder (".<name>.mp4.part-XXXXXX"): the
    // leftovers that Reelkiln sweeps from its videos' folder when it starts.
    static bool isStandInName(std::string_view fileName);

    // The numbered variant of a name: ("a/b.mp4", 2) gives "a/b_2.mp4"; 1 gives the name itself.
    static std::filesystem::path numberedVariant(const std::filesystem::path& path, int number);

private:
    std::filesystem::path intendedPath_;
    ExistingFilePolicy policy_;
    std::filesystem::path temporaryPath_;
    bool published_ = false;
#ifndef _WIN32
    // Held while the stand-in is written, so that another Reelkiln's sweep never takes it for a
    // leftover (on Windows the encoder's open file cannot be deleted anyway).
    std::unique_ptr<FileLock> standInLock_;
#endif
};

}  // namespace quintarn::reelkiln
