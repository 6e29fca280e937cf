#include "reelkiln/VideoOutputFile.h"

#include "base/posix/UniqueFd.h"
#include "reelkiln/ReelkilnError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quintarn::reelkiln {

namespace {

constexpr int mostNumberedVariants = 9999;

[[noreturn]] void throwCannotWrite(const std::filesystem::path& path, const std::string& reason)
{
    throw ReelkilnError("cannot write " + path.string() + ": " + reason);
}

bool nameIsTaken(const std::filesystem::path& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;  // a dangling link is a taken name too
}

std::string randomTag()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string tag(6, 'x');
    for (char& letter : tag) {
        letter = letters[pick(source)];
    }
    return tag;
}

// Gives `from` the name `to` unless `to` exists, in one step. False when `to` exists.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        throwCannotWrite(to, std::strerror(errno));
    }
    // A file system without RENAME_NOREPLACE: a hard link is just as exclusive.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) {
            return false;
        }
        throwCannotWrite(to, std::strerror(errno));
    }
    ::unlink(from.c_str());
    return true;
}

void flushToDisk(const std::filesystem::path& path, const std::filesystem::path& shownName)
{
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file || ::fsync(file.get()) != 0) {
        throwCannotWrite(shownName, std::strerror(errno));
    }
}

}  // namespace

VideoOutputFile::VideoOutputFile(std::filesystem::path intendedPath, ExistingFilePolicy policy)
    : intendedPath_(std::move(intendedPath)), policy_(policy)
{
    if (std::filesystem::is_directory(intendedPath_)) {
        throwCannotWrite(intendedPath_, "it is a folder; give the video's file name");
    }
    if (policy_ == ExistingFilePolicy::Refuse && nameIsTaken(intendedPath_)) {
        throwCannotWrite(intendedPath_, "a file of that name exists, and Reelkiln never replaces one");
    }
    const std::filesystem::path folder =
        intendedPath_.parent_path().empty() ? "." : intendedPath_.parent_path();
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        throwCannotWrite(intendedPath_,
                         "the folder " + folder.string() + " is not there (" + std::strerror(errno) + ")");
    }
    if (!S_ISDIR(status.st_mode)) {
        throwCannotWrite(intendedPath_, folder.string() + " is not a folder");
    }
    // O_EXCL: the stand-in is ours alone, even with other Reelkilns writing into the same folder.
    // Mode 0666 lets the user's umask decide, as for any file they make.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            folder / ("." + intendedPath_.filename().string() + ".part-" + randomTag());
        const UniqueFd file(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file) {
            temporaryPath_ = candidate;
            return;
        }
        if (errno != EEXIST) {
            throwCannotWrite(intendedPath_, std::strerror(errno));
        }
    }
    throwCannotWrite(intendedPath_, "no free name for the unfinished file");
}

VideoOutputFile::~VideoOutputFile()
{
    if (!published_ && !temporaryPath_.empty()) {
        ::unlink(temporaryPath_.c_str());
    }
}

std::filesystem::path VideoOutputFile::numberedVariant(const std::filesystem::path& path, int number)
{
    if (number <= 1) {
        return path;
    }
    std::filesystem::path variant = path;
    variant.replace_filename(path.stem().string() + "_" + std::to_string(number) + path.extension().string());
    return variant;
}

std::filesystem::path VideoOutputFile::publish()
{
    flushToDisk(temporaryPath_, intendedPath_);
    const int lastNumber = policy_ == ExistingFilePolicy::AddNumber ? mostNumberedVariants : 1;
    for (int number = 1; number <= lastNumber; ++number) {
        const std::filesystem::path name = numberedVariant(intendedPath_, number);
        if (renameWithoutReplacing(temporaryPath_, name)) {
            published_ = true;
            // The new name itself must survive a crash too.
            const UniqueFd folder(::open(name.parent_path().empty() ? "." : name.parent_path().c_str(),
                                         O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (folder) {
                ::fsync(folder.get());
            }
            return name;
        }
    }
    if (policy_ == ExistingFilePolicy::Refuse) {
        throwCannotWrite(intendedPath_, "a file of that name appeared while the video was made, and Reelkiln "
                                        "never replaces one");
    }
    throwCannotWrite(intendedPath_, "every numbered variant of the name is taken");
}

}  // namespace quintarn::reelkiln
