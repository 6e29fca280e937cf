/*
 * Creates a hidden temporary file beside the video's intended name and writes the video there.
 * publish() then flushes that file and renames it onto the first free allowed name, never
 * replacing an existing file. The destructor removes a temporary file that was never published.
 * The constructor names the file ".<filename>.part-<tag>", and isStandInName() recognises that
 * same form for ".mp4" names, so the two must change together.
 */
#include "reelkiln/VideoOutputFile.h"

#include "base/PathText.h"
#include "reelkiln/NoReplaceFileOperations.h"
#include "reelkiln/ReelkilnError.h"

#include <random>
#include <string>
#include <system_error>

namespace quintarn::reelkiln {

namespace {

// Upper bound on the "_N" suffix that publish() tries with AddNumber; numbers 2 to 9999 follow the
// plain name.
constexpr int mostNumberedVariants = 9999;

[[noreturn]] void throwCannotWrite(const std::filesystem::path& path, const std::string& reason)
{
    throw ReelkilnError("cannot write " + utf8FromPath(path) + ": " + reason);
}

bool nameIsTaken(const std::filesystem::path& path)
{
    // symlink_status does not follow the link, so a link with a missing target still counts as
    // taken. An error other than not-found leaves the status type none, which exists() reports as
    // free.
    std::error_code error;
    // A dangling link is a taken name too.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::string randomTag()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device source;
    // The array holds 62 letters and digits plus the terminating null, so sizeof is 63 and the
    // range 0..61 covers exactly those characters.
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
    const std::error_code error = NoReplaceFileOperations::renameWithoutReplacing(from, to);
    // Only an existing target means another name should be tried; any other failure throws, naming
    // the target.
    if (error == std::errc::file_exists) {
        return false;
    }
    if (error) {
        throwCannotWrite(to, error.message());
    }
    return true;
}

}  // namespace

VideoOutputFile::VideoOutputFile(std::filesystem::path intendedPath, ExistingFilePolicy policy)
    : intendedPath_(std::move(intendedPath)), policy_(policy)
{
    if (std::filesystem::is_directory(intendedPath_)) {
        throwCannotWrite(intendedPath_, "it is a folder; give the video's file name");
    }
    // Early check for a clear message; publish() checks again atomically, since the name can
    // appear while the video is made.
    if (policy_ == ExistingFilePolicy::Refuse && nameIsTaken(intendedPath_)) {
        throwCannotWrite(intendedPath_, "a file of that name exists, and Reelkiln never replaces one");
    }
    // A bare file name has an empty parent; "." puts the temporary file in the working folder.
    const std::filesystem::path folder =
        intendedPath_.parent_path().empty() ? "." : intendedPath_.parent_path();
    std::error_code error;
    const auto folderStatus = std::filesystem::status(folder, error);
    if (error) {
        throwCannotWrite(intendedPath_,
                         "the folder " + utf8FromPath(folder) + " is not there (" + error.message() + ")");
    }
    if (!std::filesystem::is_directory(folderStatus)) {
        throwCannotWrite(intendedPath_, utf8FromPath(folder) + " is not a folder");
    }
    // Created exclusively: the stand-in is ours alone, even with other Reelkilns writing into the
    // same folder.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "out.mp4" this gives ".out.mp4.part-" plus six random letters or digits; a clash
        // just draws another tag, up to 100 times.
        const std::filesystem::path candidate =
            folder / pathFromUtf8("." + utf8FromPath(intendedPath_.filename()) + ".part-" + randomTag());
        error = NoReplaceFileOperations::createNew(candidate);
        if (!error) {
            temporaryPath_ = candidate;
#ifndef _WIN32
            // Locked only once creation succeeded, so the lock always covers a file this object
            // made.
            standInLock_ = std::make_unique<FileLock>(temporaryPath_);
#endif
            return;
        }
        if (error != std::errc::file_exists) {
            throwCannotWrite(intendedPath_, error.message());
        }
    }
    throwCannotWrite(intendedPath_, "no free name for the unfinished file");
}

VideoOutputFile::~VideoOutputFile()
{
    if (!published_ && !temporaryPath_.empty()) {
        std::error_code ignored;
        // Errors are ignored because a destructor must not throw; a file left behind still carries
        // its ".part-" name.
        std::filesystem::remove(temporaryPath_, ignored);
    }
}

bool VideoOutputFile::isStandInName(std::string_view fileName)
{
    constexpr std::string_view kMarker = ".mp4.part-";
    constexpr std::size_t kTagLength = 6;
    // The shortest accepted name is 18 characters: the dot, one name character, ".mp4.part-" (10)
    // and the six-character tag, e.g. ".a.mp4.part-Ab12Cd".
    if (fileName.size() < 1 + 1 + kMarker.size() + kTagLength || fileName.front() != '.') {
        return false;
    }
    const std::string_view tag = fileName.substr(fileName.size() - kTagLength);
    for (const char c : tag) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return fileName.substr(fileName.size() - kTagLength - kMarker.size(), kMarker.size()) == kMarker;
}

std::filesystem::path VideoOutputFile::numberedVariant(const std::filesystem::path& path, int number)
{
    // 1, 0 and negative numbers all return the path unchanged.
    if (number <= 1) {
        return path;
    }
    std::filesystem::path variant = path;
    // stem() and extension() split at the last dot, so ("a/b.mp4", 3) gives "a/b_3.mp4" and "a/b"
    // with 3 gives "a/b_3".
    variant.replace_filename(pathFromUtf8(utf8FromPath(path.stem()) + "_" + std::to_string(number) +
                                          utf8FromPath(path.extension())));
    return variant;
}

std::filesystem::path VideoOutputFile::publish()
{
    // The data is flushed before the rename, so the final name never appears on a file whose
    // content a crash could still lose.
    if (const std::error_code error = NoReplaceFileOperations::flushToDisk(temporaryPath_)) {
        throwCannotWrite(intendedPath_, error.message());
    }
    // Any policy other than AddNumber tries only number 1, the intended name itself.
    const int lastNumber = policy_ == ExistingFilePolicy::AddNumber ? mostNumberedVariants : 1;
    for (int number = 1; number <= lastNumber; ++number) {
        const std::filesystem::path name = numberedVariant(intendedPath_, number);
        // Each try is one atomic rename that fails when the name exists, so a name taken by
        // another process between tries is simply passed over.
        if (renameWithoutReplacing(temporaryPath_, name)) {
            published_ = true;
            // The new name itself must survive a crash too.
            NoReplaceFileOperations::flushFolderToDisk(name.parent_path().empty() ? "." : name.parent_path());
            return name;
        }
    }
    // With Refuse, reaching this point means the name was free at construction but taken by the
    // time of publishing.
    if (policy_ == ExistingFilePolicy::Refuse) {
        throwCannotWrite(intendedPath_, "a file of that name appeared while the video was made, and Reelkiln "
                                        "never replaces one");
    }
    throwCannotWrite(intendedPath_, "every numbered variant of the name is taken");
}

}  // namespace quintarn::reelkiln
