#include "base/RegularFileTime.h"

#include "base/win32/UniqueHandle.h"

#include <windows.h>

namespace quintarn {

namespace {

// A FILETIME counts 100 ns steps since 1601-01-01; the Unix epoch is 11,644,473,600 s later.
constexpr std::int64_t kFileTimeTicksPerSecond = 10'000'000;
constexpr std::int64_t kUnixEpochInFileTimeTicks = 11'644'473'600LL * kFileTimeTicksPerSecond;
constexpr std::int64_t kNanosecondsPerFileTimeTick = 100;

std::chrono::nanoseconds sinceUnixEpoch(const FILETIME& time)
{
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return std::chrono::nanoseconds((ticks - kUnixEpochInFileTimeTicks) * kNanosecondsPerFileTimeTick);
}

FILETIME fileTimeOf(std::chrono::nanoseconds sinceEpoch)
{
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::floor<std::chrono::duration<std::int64_t, std::ratio<1, kFileTimeTicksPerSecond>>>(
            sinceEpoch)
            .count() +
        kUnixEpochInFileTimeTicks);
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// The handle of a file or of the file a link leads to, opened for its attributes only; shared, so
// that a frame still being written or read elsewhere is no obstacle. Empty when it cannot be opened.
UniqueHandle openForAttributes(const std::filesystem::path& path, DWORD access)
{
    const HANDLE file =
        ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return UniqueHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

}  // namespace

std::optional<std::chrono::nanoseconds> regularFileModificationTime(const std::filesystem::path& path)
{
    const UniqueHandle file = openForAttributes(path, FILE_READ_ATTRIBUTES);
    if (!file) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(file.get(), &information) != 0 &&
                       ::GetFileType(file.get()) == FILE_TYPE_DISK;
    if (!known || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return sinceUnixEpoch(information.ftLastWriteTime);
}

bool setFileModificationTime(const std::filesystem::path& path, std::chrono::nanoseconds sinceEpoch)
{
    const UniqueHandle file = openForAttributes(path, FILE_WRITE_ATTRIBUTES);
    if (!file) {
        return false;
    }
    const FILETIME time = fileTimeOf(sinceEpoch);
    return ::SetFileTime(file.get(), nullptr, &time, &time) != 0;
}

}  // namespace quintarn
