#pragma once

#include <cstddef>
#include <span>
#include <string>

#ifdef _WIN32
#include "base/win32/UniqueHandle.h"

#include <vector>
#else
#include "base/posix/FileSizeSignalBlock.h"
#include "base/posix/UniqueFd.h"

#include <sys/uio.h>
#endif

namespace quintarn {

#ifdef _WIN32
// One piece of a gathered write, with the members of POSIX's iovec.
struct FilePiece {
    void* iov_base;
    std::size_t iov_len;
};
#else
using FilePiece = iovec;
#endif

// Writes a file so that it is never seen half-written: the bytes go to a temporary file beside
// `finalPath` (".<name>.<random>.part", same folder, so the rename cannot cross file systems), and
// commit() flushes its bytes to the disk and renames it over the final name (POSIX: fdatasync,
// rename, then fsync of the folder so that the name survives a power cut too; Windows:
// FlushFileBuffers, then MoveFileExW replacing the old file, written through). Dropping the writer
// without commit(), or any failure before the rename, removes the temporary file and leaves an
// older file of that name untouched. Paths are UTF-8.
//
// A folder flush that fails after the rename throws as well: the new file is then in place (an
// older one replaced), but the disk did not confirm that its name will outlive a power cut, so a
// caller must not count it as safely saved. The file is left where it is; it is the only copy.
//
// Failures throw OperationError("Cannot write <final path>: <cause>"), the cause being the
// system's text for its error (POSIX: errno, "No such file or directory", "File too large"; Windows:
// GetLastError, "The system cannot find the path specified"), and the code that number. On POSIX a
// write crossing the process's file-size limit fails with EFBIG rather than ending the process
// (see FileSizeSignalBlock). Use a writer on one thread only.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string finalPath);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(const void* bytes, std::size_t count);
    // Writes the pieces in order, straight from where they lie (POSIX: writev, at most IOV_MAX
    // pieces a call, short writes resumed; Windows, which has no such call for ordinary files:
    // gathered into large writes). The entries of `pieces` may be used up: their bases and lengths
    // change as the bytes go out.
    void write(std::span<FilePiece> pieces);
#ifndef _WIN32
    // Copies the open file `sourceFd` from its current offset to its end; a read failure is
    // reported as "Cannot read <sourcePath>: <cause>".
    void copyFrom(int sourceFd, const std::string& sourcePath);
#endif
    void commit();

    // `errorNumber` as the system gives it: errno on POSIX, GetLastError() on Windows.
    [[noreturn]] static void throwCannotWrite(const std::string& path, int errorNumber);
    static std::string temporaryNameBeside(const std::string& path);

private:
    void removeTemporaryFile();
    [[noreturn]] void fail(int errorNumber);

    std::string finalPath_;
    std::string temporaryPath_;
    bool committed_ = false;
#ifdef _WIN32
    void writeAll(const void* bytes, std::size_t count);
    void flushGathered();

    std::wstring finalWidePath_;  // what the wide entry points take
    std::wstring temporaryWidePath_;
    UniqueHandle file_;
    std::vector<unsigned char> gathered_;  // small pieces waiting to go out as one write
#else
    [[noreturn]] void failReading(const std::string& sourcePath, int errorNumber);
    void flushFolder();

    FileSizeSignalBlock fileSizeSignalBlocked_;
    UniqueFd file_;
#endif
};

}  // namespace quintarn
