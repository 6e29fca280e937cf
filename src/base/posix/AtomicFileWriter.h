#pragma once

#include "base/posix/FileSizeSignalBlock.h"
#include "base/posix/UniqueFd.h"

#include <cstddef>
#include <span>
#include <string>
#include <sys/uio.h>

namespace quintarn {

// Writes a file so that it is never seen half-written: the bytes go to a hidden temporary file
// beside `finalPath` (".<name>.<random>.part", same folder, so the rename cannot cross file
// systems), and commit() renames it over the final name. Dropping the writer without commit(),
// or any failure, removes the temporary file and leaves an older file of that name untouched.
//
// Failures throw OperationError("Cannot write <final path>: <cause>"), the cause being the system's
// text for errno ("No such file or directory", "File too large"). A write crossing the process's
// file-size limit fails with EFBIG rather than ending the process (see FileSizeSignalBlock).
// Use a writer on one thread only.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string finalPath);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(const void* bytes, std::size_t count);
    // Writes the pieces in order, straight from where they lie (writev, at most IOV_MAX pieces a
    // call, short writes resumed). The entries of `pieces` are used up: their bases and lengths
    // change as the bytes go out.
    void write(std::span<iovec> pieces);
    // Copies the open file `sourceFd` from its current offset to its end; a read failure is
    // reported as "Cannot read <sourcePath>: <cause>".
    void copyFrom(int sourceFd, const std::string& sourcePath);
    void commit();

    [[noreturn]] static void throwCannotWrite(const std::string& path, int errorNumber);
    static std::string temporaryNameBeside(const std::string& path);

private:
    void removeTemporaryFile();
    [[noreturn]] void fail(int errorNumber);
    [[noreturn]] void failReading(const std::string& sourcePath, int errorNumber);

    FileSizeSignalBlock fileSizeSignalBlocked_;
    std::string finalPath_;
    std::string temporaryPath_;
    UniqueFd file_;
    bool committed_ = false;
};

}  // namespace quintarn
