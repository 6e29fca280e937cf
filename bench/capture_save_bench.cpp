// SaveFrameDIB from the call to the renamed file, against one plain write() of the same number of
// bytes into the same folder, against that write to a temporary name renamed over the frame's
// (what any atomic save costs), and against that write flushed to the disk before the rename and
// the folder flushed after it (what any save that survives a power cut costs), measured side by
// side in one run. SaveFrameDIB flushes as the last baseline does, so that is its honest
// comparison: goal, a ratio of at most 1.5 against it. The first two show what the flushes cost
// on this machine's disk and file system, which differ by orders of magnitude from one to another.
#include "capture/gst/GstCaptureControl.h"
#include "capture/gst/TestPatternDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class OneDeviceCatalog : public quintarn::DeviceCatalog {
public:
    std::vector<std::shared_ptr<quintarn::CaptureDevice>> videoDevices() override
    {
        return {std::make_shared<quintarn::TestPatternDevice>()};
    }
    std::vector<std::shared_ptr<quintarn::AudioDevice>> audioDevices() override { return {}; }
};

// The value at `fraction` (0.5: the median) of the sorted values.
double quantile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The baseline: one plain write() of `bytes` to a file created at `path`, as any program would.
bool plainWrite(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    return ::close(fd) == 0 && written == static_cast<ssize_t>(bytes.size());
}

// The second baseline: the same write to a temporary name, then renamed over `path`, which is
// what keeps a half-written frame from ever being seen under its name. What SaveFrameDIB costs
// beyond it is its own.
bool writeThenRename(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temporary = path + ".part";
    return plainWrite(temporary, bytes) && ::rename(temporary.c_str(), path.c_str()) == 0;
}

// The third baseline: the same write flushed to the disk (fdatasync) before the rename, and the
// folder flushed (fsync) after it, so that neither the bytes nor the name can be lost to a power
// cut: what any durable save costs on this disk.
bool writeFlushThenRename(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    const bool flushed = ::fdatasync(fd) == 0;
    if (::close(fd) != 0 || !flushed || written != static_cast<ssize_t>(bytes.size()) ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        return false;
    }
    const int folder =
        ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    const bool folderFlushed = ::fsync(folder) == 0;
    return ::close(folder) == 0 && folderFlushed;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    char folderTemplate[] = "/tmp/quintarn-save-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(folderTemplate);

    quintarn::GstCaptureControlOptions options;
    options.catalog = std::make_shared<OneDeviceCatalog>();
    options.captureFilePath = (folder / "Capture.avi").string();
    quintarn::GstCaptureControl control(options);

    std::printf("SaveFrameDIB against writing the same bytes, %d rounds each, in %s\n", rounds,
                folder.c_str());
    std::printf(
        "(times: median, and the middle half of the rounds in brackets; each ratio: SaveFrameDIB over the\n"
        "time to its left; flushed: write, fdatasync, rename, fsync of the folder)\n");
    std::printf("%-10s %-9s %8s %26s %26s %6s %26s %6s %26s %6s\n", "frame", "files", "bytes",
                "SaveFrameDIB ms", "write() ms", "ratio", "write()+rename() ms", "ratio", "flushed ms",
                "ratio");
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1920, 1080}}) {
        control.applyFormat({"YUY2", width, height, 30, 1});
        const std::string first = (folder / "first.BMP").string();
        control.SaveFrameDIB(first);  // the first save waits for a settled picture
        // The baseline writes the very bytes of a saved frame.
        const std::vector<unsigned char> payload = readFile(first);

        // "new": every round writes a file of a new name, as a time-lapse run does; "replacing":
        // every round replaces the same name, as a second run does.
        for (const bool replacing : {false, true}) {
            std::vector<double> saveMs;
            std::vector<double> writeMs;
            std::vector<double> renameMs;
            std::vector<double> flushedMs;
            for (int round = 0; round < rounds; ++round) {
                char name[64];
                std::snprintf(name, sizeof name, "TimeLapse_%03d.BMP", replacing ? 1 : round);
                const std::string framePath = (folder / name).string();
                std::snprintf(name, sizeof name, "plain_%03d.bin", replacing ? 1 : round);
                const std::string plainPath = (folder / name).string();
                std::snprintf(name, sizeof name, "renamed_%03d.bin", replacing ? 1 : round);
                const std::string renamedPath = (folder / name).string();
                std::snprintf(name, sizeof name, "flushed_%03d.bin", replacing ? 1 : round);
                const std::string flushedPath = (folder / name).string();

                // Interleaved, so both see the same state of the page cache and the processor,
                // and in turns first, so neither always follows the other's write-back.
                const auto timeSave = [&] {
                    const auto start = Clock::now();
                    control.SaveFrameDIB(framePath);
                    saveMs.push_back(millisecondsSince(start));
                };
                const auto timeWrite = [&] {
                    const auto start = Clock::now();
                    const bool written = plainWrite(plainPath, payload);
                    writeMs.push_back(millisecondsSince(start));
                    return written;
                };
                const auto timeWriteThenRename = [&] {
                    const auto start = Clock::now();
                    const bool written = writeThenRename(renamedPath, payload);
                    renameMs.push_back(millisecondsSince(start));
                    return written;
                };
                const auto timeWriteFlushThenRename = [&] {
                    const auto start = Clock::now();
                    const bool written = writeFlushThenRename(flushedPath, payload);
                    flushedMs.push_back(millisecondsSince(start));
                    return written;
                };
                bool written = true;
                if (round % 2 == 0) {
                    timeSave();
                    written = timeWriteFlushThenRename() && timeWrite() && timeWriteThenRename();
                } else {
                    written = timeWriteThenRename() && timeWrite() && timeWriteFlushThenRename();
                    timeSave();
                }
                if (!written) {
                    std::fprintf(stderr, "a baseline write failed\n");
                    return 1;
                }
            }
            const double save = quantile(saveMs, 0.5);
            const double plain = quantile(writeMs, 0.5);
            const double renamed = quantile(renameMs, 0.5);
            const double flushed = quantile(flushedMs, 0.5);
            char label[32];
            std::snprintf(label, sizeof label, "%dx%d", width, height);
            std::printf(
                "%-10s %-9s %8zu %8.3f [%7.3f-%7.3f] %8.3f [%7.3f-%7.3f] %6.2f %8.3f [%7.3f-%7.3f] %6.2f "
                "%8.3f [%7.3f-%7.3f] %6.2f\n",
                label, replacing ? "replacing" : "new", payload.size(), save, quantile(saveMs, 0.25),
                quantile(saveMs, 0.75), plain, quantile(writeMs, 0.25), quantile(writeMs, 0.75), save / plain,
                renamed, quantile(renameMs, 0.25), quantile(renameMs, 0.75), save / renamed, flushed,
                quantile(flushedMs, 0.25), quantile(flushedMs, 0.75), save / flushed);
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                std::filesystem::remove(entry.path());
            }
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
