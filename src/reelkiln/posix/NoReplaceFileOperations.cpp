/*
 * Wraps POSIX calls that make or move files without ever overwriting an existing name. Each call
 * returns an error_code built from errno on failure and an empty one on success. createNew makes a
 * file only where the name is free. renameWithoutReplacing moves a file only onto a free name,
 * using link then unlink where the file system refuses RENAME_NOREPLACE. flushToDisk and
 * flushFolderToDisk fsync a file and its folder.
 */
#include "reelkiln/NoReplaceFileOperations.h"

#include "base/posix/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace quintarn::reelkiln {

namespace {

std::error_code lastError()
{
    // Must run right after the failing call, as any later call may overwrite errno.
    return {errno, std::generic_category()};
}

}  // namespace

std::error_code NoReplaceFileOperations::createNew(const std::filesystem::path& path)
{
    // Mode 0666 lets the user's umask decide, as for any file they make.
    const UniqueFd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    // With O_EXCL the open fails with EEXIST when the name exists, and that error is returned to
    // the caller.
    return file ? std::error_code() : lastError();
}

std::error_code NoReplaceFileOperations::renameWithoutReplacing(const std::filesystem::path& from,
                                                                const std::filesystem::path& to,
                                                                const HeldFilePatience&)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    // Only these errors mean the kernel or file system lacks the flag; EEXIST and every other
    // error is the real answer and is returned.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return lastError();
    }
    // A file system without RENAME_NOREPLACE: a hard link is just as exclusive.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return lastError();
    }
    ::unlink(from.c_str());
    return {};
}

std::error_code NoReplaceFileOperations::setHidden(const std::filesystem::path&, bool)
{
    return {};  // the name's leading dot hides it
}

std::error_code NoReplaceFileOperations::flushToDisk(const std::filesystem::path& file,
                                                     const HeldFilePatience&)
{
    const UniqueFd opened(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    // A file that cannot be opened counts as a failed flush.
    if (!opened || ::fsync(opened.get()) != 0) {
        return lastError();
    }
    return {};
}

std::error_code NoReplaceFileOperations::remove(const std::filesystem::path& file, const HeldFilePatience&)
{
    // A file that is already gone counts as removed, so ENOENT is success.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        return lastError();
    }
    return {};
}

void NoReplaceFileOperations::flushFolderToDisk(const std::filesystem::path& folder)
{
    // An fsync of the folder writes its entries, such as a name made by a rename; errors are
    // dropped, as the function returns nothing.
    const UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened) {
        ::fsync(opened.get());
    }
}

}  // namespace quintarn::reelkiln
