#include "reelkiln/NoReplaceFileOperations.h"

#include "base/win32/HeldFileRetry.h"
#include "base/win32/UniqueHandle.h"
#include "base/win32/WindowsErrorCategory.h"

#include <windows.h>

namespace quintarn::reelkiln {

// Errors in Windows' category, whose "file exists" errors compare equal to std::errc::file_exists.

std::error_code NoReplaceFileOperations::createNew(const std::filesystem::path& path)
{
    // CREATE_NEW fails when the name exists. Not marked hidden: a hidden file cannot be opened
    // again with CREATE_ALWAYS, which is how the encoder opens it for writing.
    const HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return lastWindowsError();
    }
    const UniqueHandle owner(file);
    return {};
}

namespace {

std::error_code windowsError(DWORD error)
{
    return {static_cast<int>(error), windowsErrorCategory()};
}

}  // namespace

std::error_code NoReplaceFileOperations::renameWithoutReplacing(const std::filesystem::path& from,
                                                                const std::filesystem::path& to,
                                                                const HeldFilePatience& patience)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists; within one volume it
    // is a rename, one step. WRITE_THROUGH: done only once the new name is on the disk. A scanner
    // looking at the new video refuses the move (a sharing violation) until it lets go.
    return windowsError(retryWhileHeld(
        patience, [&] { return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH); }));
}

std::error_code NoReplaceFileOperations::flushToDisk(const std::filesystem::path& file,
                                                     const HeldFilePatience& patience)
{
    // Shares reading and writing, as a scanner opens it; one that lets nobody write waits its turn.
    UniqueHandle owner;
    const DWORD openError = retryWhileHeld(patience, [&] {
        const HANDLE opened = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            return FALSE;
        }
        owner.reset(opened);
        return TRUE;
    });
    if (openError != 0) {
        return windowsError(openError);
    }
    const HANDLE opened = owner.get();
    if (::FlushFileBuffers(opened) == 0) {
        return lastWindowsError();
    }
    return {};
}

std::error_code NoReplaceFileOperations::remove(const std::filesystem::path& file,
                                                const HeldFilePatience& patience)
{
    const DWORD error = retryWhileHeld(patience, [&] { return ::DeleteFileW(file.c_str()); });
    if (error == ERROR_FILE_NOT_FOUND) {
        return {};
    }
    return windowsError(error);
}

std::error_code NoReplaceFileOperations::setHidden(const std::filesystem::path& file, bool hidden)
{
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return lastWindowsError();
    }
    const DWORD wanted =
        hidden ? (attributes | FILE_ATTRIBUTE_HIDDEN) : (attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN});
    if (wanted != attributes && ::SetFileAttributesW(file.c_str(), wanted) == 0) {
        return lastWindowsError();
    }
    return {};
}

void NoReplaceFileOperations::flushFolderToDisk(const std::filesystem::path&)
{
    // NTFS journals its names, and the rename was written through; there is no folder to flush.
}

}  // namespace quintarn::reelkiln
