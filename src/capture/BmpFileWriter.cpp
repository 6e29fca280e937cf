#include "capture/BmpFileWriter.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "capture/CaptureError.h"
#include "capture/UniqueFd.h"

namespace quintarn {
namespace {

void putLittleEndian16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void putLittleEndian32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::string describeErrno(int errorNumber)
{
    return std::system_category().message(errorNumber);
}

[[noreturn]] void throwCannotWrite(const std::string& path, int errorNumber)
{
    throw CaptureError("Cannot write " + path + ": " + describeErrno(errorNumber), errorNumber);
}

// A write that crosses the process's file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, whose default
// action ends the process. While a file is written the signal is blocked on this thread, so the
// write fails with EFBIG instead; a signal left pending by that write is taken off again before
// the old mask comes back. Only this thread's mask changes, never the process's disposition.
class FileSizeSignalBlock {
public:
    FileSizeSignalBlock()
    {
        sigemptyset(&fileSizeSignal_);
        sigaddset(&fileSizeSignal_, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &fileSizeSignal_, &previousMask_);
    }
    ~FileSizeSignalBlock()
    {
        if (sigismember(&previousMask_, SIGXFSZ) == 0) {
            sigset_t pending;
            sigemptyset(&pending);
            if (sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1) {
                const timespec noWait{};
                sigtimedwait(&fileSizeSignal_, nullptr, &noWait);
            }
        }
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    }
    FileSizeSignalBlock(const FileSizeSignalBlock&) = delete;
    FileSizeSignalBlock& operator=(const FileSizeSignalBlock&) = delete;

private:
    sigset_t fileSizeSignal_;
    sigset_t previousMask_;
};

// A hidden name beside `path` that no other writer uses: ".<name>.<random>.part".
std::string temporaryNameBeside(const std::string& path)
{
    const std::filesystem::path finalPath(path);
    std::random_device entropy;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%08x.part", entropy(), entropy());
    return (finalPath.parent_path() / ("." + finalPath.filename().string() + suffix)).string();
}

}  // namespace

std::size_t BmpFileWriter::rowBytes(int width)
{
    return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
}

std::vector<std::uint8_t> BmpFileWriter::encode(const PackedBgrFrame& frame)
{
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) {
        throw CaptureError("There is no picture to save");
    }
    if ((frame.bytesPerPixel != 3 && frame.bytesPerPixel != 4) ||
        frame.strideBytes < frame.width * frame.bytesPerPixel) {
        throw CaptureError("The picture's layout is not supported");
    }
    const std::size_t padded = rowBytes(frame.width);
    const std::size_t imageBytes = padded * static_cast<std::size_t>(frame.height);
    if (imageBytes > std::numeric_limits<std::uint32_t>::max() - kHeaderBytes) {
        throw CaptureError("The picture is too large for a bitmap file");
    }
    // Value-initialised, so the row padding is zero.
    std::vector<std::uint8_t> file(kHeaderBytes + imageBytes);
    std::uint8_t* header = file.data();
    header[0] = 'B';
    header[1] = 'M';
    putLittleEndian32(header + 2, static_cast<std::uint32_t>(file.size()));
    putLittleEndian32(header + 10, static_cast<std::uint32_t>(kHeaderBytes));  // offset of the pixels
    std::uint8_t* info = header + kFileHeaderBytes;
    putLittleEndian32(info + 0, static_cast<std::uint32_t>(kInfoHeaderBytes));
    putLittleEndian32(info + 4, static_cast<std::uint32_t>(frame.width));
    putLittleEndian32(info + 8, static_cast<std::uint32_t>(frame.height));  // positive: bottom row first
    putLittleEndian16(info + 12, 1);                                         // planes
    putLittleEndian16(info + 14, 24);                                        // bits per pixel
    putLittleEndian32(info + 16, 0);                                         // BI_RGB, uncompressed
    putLittleEndian32(info + 20, static_cast<std::uint32_t>(imageBytes));
    // Resolution (24..31), palette size (32..35) and important colours (36..39) stay 0.

    std::uint8_t* out = file.data() + kHeaderBytes;
    for (int y = frame.height - 1; y >= 0; --y, out += padded) {
        const std::uint8_t* in = frame.pixels + static_cast<std::size_t>(y) * frame.strideBytes;
        if (frame.bytesPerPixel == 3) {
            std::memcpy(out, in, static_cast<std::size_t>(frame.width) * 3);
        } else {
            for (int x = 0; x < frame.width; ++x) {
                out[3 * x + 0] = in[4 * x + 0];
                out[3 * x + 1] = in[4 * x + 1];
                out[3 * x + 2] = in[4 * x + 2];
            }
        }
    }
    return file;
}

void BmpFileWriter::writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& fileBytes)
{
    FileSizeSignalBlock fileSizeSignalBlocked;

    std::string temporaryPath;
    UniqueFd file;
    for (int attempt = 0; attempt < 8 && !file; ++attempt) {
        temporaryPath = temporaryNameBeside(path);
        file.reset(::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file && errno != EEXIST) {
            throwCannotWrite(path, errno);
        }
    }
    if (!file) {
        throwCannotWrite(path, EEXIST);
    }

    auto failAndRemove = [&](int errorNumber) {
        file.reset();
        ::unlink(temporaryPath.c_str());
        throwCannotWrite(path, errorNumber);
    };

    const std::uint8_t* next = fileBytes.data();
    std::size_t left = fileBytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file.get(), next, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            failAndRemove(errno);
        }
        if (written == 0) {
            failAndRemove(EIO);
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    // close() reports deferred write errors on some file systems (NFS, quotas).
    if (::close(file.release()) != 0) {
        const int errorNumber = errno;
        ::unlink(temporaryPath.c_str());
        throwCannotWrite(path, errorNumber);
    }
    if (::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        const int errorNumber = errno;
        ::unlink(temporaryPath.c_str());
        throwCannotWrite(path, errorNumber);
    }
}

void BmpFileWriter::write(const std::string& path, const PackedBgrFrame& frame)
{
    writeFileAtomically(path, encode(frame));
}

}  // namespace quintarn
