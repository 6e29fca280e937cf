#include "base/AtomicFileWriter.h"

#include "base/OperationError.h"
#include "base/TemporaryNameSuffix.h"
#include "base/posix/AtomicFileWriterCalls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/sendfile.h>
#include <system_error>
#include <unistd.h>

namespace quintarn {

// open() takes its mode as a variadic argument, so it needs a function of the table's type.
constinit const AtomicFileWriterCalls kSystemAtomicFileWriterCalls{
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::writev,
    ::fdatasync,
    ::close,
    ::rename,
    ::fsync};

constinit AtomicFileWriterCalls atomicFileWriterCalls = kSystemAtomicFileWriterCalls;

void AtomicFileWriter::throwCannotWrite(const std::string& path, int errorNumber)
{
    throw OperationError("Cannot write " + path + ": " + std::system_category().message(errorNumber),
                         errorNumber);
}

std::string AtomicFileWriter::temporaryNameBeside(const std::string& path)
{
    const std::filesystem::path finalPath(path);
    return (finalPath.parent_path() / ("." + finalPath.filename().string() + temporaryNameSuffix())).string();
}

AtomicFileWriter::AtomicFileWriter(std::string finalPath) : finalPath_(std::move(finalPath))
{
    // O_EXCL with a random name: never open a file someone else placed there.
    for (int attempt = 0; attempt < 8 && !file_; ++attempt) {
        temporaryPath_ = temporaryNameBeside(finalPath_);
        file_.reset(atomicFileWriterCalls.openFile(temporaryPath_.c_str(),
                                                   O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file_ && errno != EEXIST) {
            throwCannotWrite(finalPath_, errno);
        }
    }
    if (!file_) {
        throwCannotWrite(finalPath_, EEXIST);
    }
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (!committed_) {
        file_.reset();
        ::unlink(temporaryPath_.c_str());
    }
}

void AtomicFileWriter::removeTemporaryFile()
{
    file_.reset();
    ::unlink(temporaryPath_.c_str());
    committed_ = true;  // nothing left to remove
}

void AtomicFileWriter::fail(int errorNumber)
{
    removeTemporaryFile();
    throwCannotWrite(finalPath_, errorNumber);
}

void AtomicFileWriter::failReading(const std::string& sourcePath, int errorNumber)
{
    removeTemporaryFile();
    throw OperationError("Cannot read " + sourcePath + ": " + std::system_category().message(errorNumber),
                         errorNumber);
}

void AtomicFileWriter::write(const void* bytes, std::size_t count)
{
    FilePiece piece{const_cast<void*>(bytes), count};
    write(std::span<FilePiece>(&piece, 1));
}

void AtomicFileWriter::write(std::span<FilePiece> pieces)
{
    std::size_t next = 0;
    while (next < pieces.size()) {
        if (pieces[next].iov_len == 0) {
            ++next;
            continue;
        }
        const std::size_t batch = std::min<std::size_t>(pieces.size() - next, IOV_MAX);
        const ssize_t written =
            atomicFileWriterCalls.writePieces(file_.get(), pieces.data() + next, static_cast<int>(batch));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        if (written == 0) {
            fail(EIO);
        }
        // Step over what went out; a piece cut short continues where the write stopped.
        auto remaining = static_cast<std::size_t>(written);
        while (remaining > 0) {
            FilePiece& piece = pieces[next];
            const std::size_t taken = std::min(remaining, piece.iov_len);
            piece.iov_base = static_cast<unsigned char*>(piece.iov_base) + taken;
            piece.iov_len -= taken;
            remaining -= taken;
            if (piece.iov_len == 0) {
                ++next;
            }
        }
    }
}

void AtomicFileWriter::copyFrom(int sourceFd, const std::string& sourcePath)
{
    constexpr std::size_t kChunkBytes = 1 << 20;
    for (;;) {
        const ssize_t copied = ::sendfile(file_.get(), sourceFd, nullptr, kChunkBytes);
        if (copied > 0) {
            continue;
        }
        if (copied == 0) {
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        const int errorNumber = errno;
        if (errorNumber == EINVAL || errorNumber == ENOSYS) {
            break;  // sendfile cannot copy between these files; fall back to read and write
        }
        // sendfile does not say which side failed; ask the source.
        char probe = 0;
        if (::pread(sourceFd, &probe, 1, 0) < 0) {
            failReading(sourcePath, errno);
        }
        fail(errorNumber);
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(sourceFd, buffer, sizeof buffer);
        if (got == 0) {
            return;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            failReading(sourcePath, errno);
        }
        write(buffer, static_cast<std::size_t>(got));
    }
}

void AtomicFileWriter::commit()
{
    // The bytes reach the disk before the name does, or a power cut could leave an empty or
    // partial file under the final name: ext4's delayed allocation, for one, may put a new name on
    // the disk seconds before the blocks it names. fdatasync is enough: it writes the size and the
    // blocks too, all that reading the file back needs, and leaves only its times. NFS and quotas
    // may report a write error only here or at close().
    if (atomicFileWriterCalls.flushData(file_.get()) != 0) {
        fail(errno);
    }
    if (atomicFileWriterCalls.closeFile(file_.release()) != 0) {
        fail(errno);
    }
    if (atomicFileWriterCalls.renameFile(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
        fail(errno);
    }
    committed_ = true;
    flushFolder();
}

void AtomicFileWriter::flushFolder()
{
    const std::string folder = std::filesystem::path(finalPath_).parent_path().string();
    const UniqueFd opened(atomicFileWriterCalls.openFile(folder.empty() ? "." : folder.c_str(),
                                                         O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!opened) {
        // A folder we may write in but not read (mode -wx) cannot be flushed by us; the file is
        // written all the same.
        if (errno == EACCES || errno == EPERM) {
            return;
        }
        throwCannotWrite(finalPath_, errno);
    }
    if (atomicFileWriterCalls.flushFolder(opened.get()) != 0) {
        // Some file systems cannot flush a folder at all and say so with these.
        if (errno == EINVAL || errno == EBADF || errno == ENOTSUP) {
            return;
        }
        // The new file is in place, an older one already replaced, but the disk could not keep
        // its name: a power cut may still lose it, and Linux reports this error only once. Said
        // as a write failure, so the frame is not counted as safely saved; the file stays, as it
        // is the only copy there is.
        throwCannotWrite(finalPath_, errno);
    }
}

}  // namespace quintarn
