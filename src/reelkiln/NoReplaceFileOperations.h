#pragma once

#include "base/HeldFilePatience.h"

#include <filesystem>
#include <system_error>

namespace quintarn::reelkiln {

// The few file operations that never replace a file, in the system's own calls: the standard
// library has no exclusive create and no rename that refuses an existing name. Each returns an
// empty error_code on success; std::errc::file_exists when the name is taken; else the system's
// error, whose message() says why in the user's words. On Windows, where a program holding a file
// open (a virus scanner's look at the new video) refuses its rename and its deletion for a moment,
// those are tried again for as long as `patience` allows; POSIX systems never refuse them.
class NoReplaceFileOperations {
public:
    // Creates an empty file of that name, ours alone even with other programs creating files in
    // the same folder. Its permissions are what the user's defaults give any new file.
    static std::error_code createNew(const std::filesystem::path& path);

    // Gives `from` the name `to` unless `to` exists, in one step.
    static std::error_code renameWithoutReplacing(const std::filesystem::path& from,
                                                  const std::filesystem::path& to,
                                                  const HeldFilePatience& patience);

    // Marks the file hidden, or shown again, where its leading dot does not hide it (Windows, whose
    // Explorer shows ".v1.mp4.part-P9ZXgS"); elsewhere the dot hides it and nothing is done. Mark an
    // unfinished file only once it is open for writing: Windows refuses to open a hidden file anew
    // with CREATE_ALWAYS, which is how the encoder opens it.
    static std::error_code setHidden(const std::filesystem::path& file, bool hidden);

    // Waits until the file's contents are on the disk.
    static std::error_code flushToDisk(const std::filesystem::path& file, const HeldFilePatience& patience);

    // Deletes the file; a name that is not there is no error.
    static std::error_code remove(const std::filesystem::path& file, const HeldFilePatience& patience);

    // Waits until the folder's list of names is on the disk, where the system keeps it apart from
    // the files; best effort, as a name already renamed cannot be taken back.
    static void flushFolderToDisk(const std::filesystem::path& folder);
};

}  // namespace quintarn::reelkiln
