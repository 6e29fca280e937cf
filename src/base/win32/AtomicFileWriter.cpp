#include "base/AtomicFileWriter.h"

#include "base/OperationError.h"
#include "base/TemporaryNameSuffix.h"
#include "base/win32/HeldFileRetry.h"
#include "base/win32/Utf16Text.h"
#include "base/win32/WindowsErrorText.h"

#include <algorithm>
#include <stdexcept>

namespace quintarn {
namespace {

// Pieces smaller than this are gathered into one write: a bitmap's rows are a few kilobytes each,
// and one WriteFile per row and padding costs more than copying them (there is no gathering write
// for files opened without buffering's alignment rules). Larger pieces go out as they lie.
constexpr std::size_t kGatherBytes = 256 * 1024;

// The most one WriteFile takes: its count is 32 bits.
constexpr std::size_t kLargestWriteBytes = 1u << 30;

}  // namespace

void AtomicFileWriter::throwCannotWrite(const std::string& path, int errorNumber)
{
    throw OperationError("Cannot write " + path + ": " +
                             windowsErrorText(static_cast<unsigned long>(errorNumber)),
                         errorNumber);
}

std::string AtomicFileWriter::temporaryNameBeside(const std::string& path)
{
    // Split by hand: std::filesystem would read the UTF-8 name in the ANSI code page.
    const std::size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + temporaryNameSuffix();
}

AtomicFileWriter::AtomicFileWriter(std::string finalPath, HeldFilePatience patience)
    : finalPath_(std::move(finalPath)), patience_(std::move(patience))
{
    try {
        finalWidePath_ = utf16FromUtf8(finalPath_);
    } catch (const std::range_error& error) {
        throw OperationError("Cannot write " + finalPath_ + ": " + error.what());
    }
    // CREATE_NEW with a random name: never open a file someone else placed there. Hidden while it
    // is written (its leading dot hides nothing in Explorer), shown again before it takes its name.
    for (int attempt = 0; attempt < 8 && !file_; ++attempt) {
        temporaryPath_ = temporaryNameBeside(finalPath_);
        temporaryWidePath_ = utf16FromUtf8(temporaryPath_);  // valid: the final path is
        const HANDLE created =
            ::CreateFileW(temporaryWidePath_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            file_.reset(created);
            return;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            throwCannotWrite(finalPath_, static_cast<int>(error));
        }
    }
    throwCannotWrite(finalPath_, ERROR_FILE_EXISTS);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (!committed_) {
        file_.reset();
        deleteTemporaryFile();
    }
}

void AtomicFileWriter::deleteTemporaryFile()
{
    // A scanner looking at the new file keeps it from being deleted until it lets go. What still
    // fails after that is left to the next start's sweep of stale temporaries.
    retryWhileHeld(patience_, [this] { return ::DeleteFileW(temporaryWidePath_.c_str()); });
}

void AtomicFileWriter::removeTemporaryFile()
{
    file_.reset();
    deleteTemporaryFile();
    committed_ = true;  // nothing left to remove
}

void AtomicFileWriter::fail(int errorNumber)
{
    removeTemporaryFile();
    throwCannotWrite(finalPath_, errorNumber);
}

void AtomicFileWriter::writeAll(const void* bytes, std::size_t count)
{
    const auto* next = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        DWORD written = 0;
        if (!::WriteFile(file_.get(), next, static_cast<DWORD>(std::min(count, kLargestWriteBytes)), &written,
                         nullptr)) {
            fail(static_cast<int>(::GetLastError()));
        }
        if (written == 0) {
            fail(ERROR_WRITE_FAULT);
        }
        next += written;
        count -= written;
    }
}

void AtomicFileWriter::flushGathered()
{
    writeAll(gathered_.data(), gathered_.size());
    gathered_.clear();
}

void AtomicFileWriter::write(const void* bytes, std::size_t count)
{
    FilePiece piece{const_cast<void*>(bytes), count};
    write(std::span<FilePiece>(&piece, 1));
}

void AtomicFileWriter::write(std::span<FilePiece> pieces)
{
    gathered_.reserve(kGatherBytes);
    for (FilePiece& piece : pieces) {
        const auto* bytes = static_cast<const unsigned char*>(piece.iov_base);
        if (gathered_.size() + piece.iov_len > kGatherBytes) {
            flushGathered();
        }
        if (piece.iov_len < kGatherBytes) {
            gathered_.insert(gathered_.end(), bytes, bytes + piece.iov_len);
        } else {
            writeAll(bytes, piece.iov_len);  // a large piece goes out from where it lies
        }
        piece.iov_base = static_cast<unsigned char*>(piece.iov_base) + piece.iov_len;
        piece.iov_len = 0;
    }
    flushGathered();
}

void AtomicFileWriter::commit()
{
    flushGathered();
    // The attribute goes with the file through the rename: the finished file is never hidden. Zero
    // times leave the file's times as they are.
    FILE_BASIC_INFO shown{};
    shown.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(file_.get(), FileBasicInfo, &shown, sizeof shown)) {
        fail(static_cast<int>(::GetLastError()));
    }
    // The bytes reach the disk before the name does, or a power cut could leave an empty or
    // partial file under the final name; network shares may report a write error only here.
    if (!::FlushFileBuffers(file_.get())) {
        fail(static_cast<int>(::GetLastError()));
    }
    // CloseHandle reports deferred write errors on network shares.
    if (!::CloseHandle(file_.release())) {
        fail(static_cast<int>(::GetLastError()));
    }
    // WRITE_THROUGH: returns once the new name is on the disk, so no folder needs flushing. A
    // program holding the new file or the older one open refuses the move until it lets go.
    const DWORD moveError = retryWhileHeld(patience_, [this] {
        return ::MoveFileExW(temporaryWidePath_.c_str(), finalWidePath_.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    });
    if (moveError != 0) {
        fail(static_cast<int>(moveError));
    }
    committed_ = true;
}

}  // namespace quintarn
