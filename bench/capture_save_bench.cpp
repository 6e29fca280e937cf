// SaveFrameDIB from the call to the renamed file, against one plain write() of the same number of
// bytes into the same folder, measured side by side in one run. Goal: a ratio of at most 1.5.
#include "capture/GstCaptureControl.h"
#include "capture/TestPatternDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

    std::printf("SaveFrameDIB against one plain write() of the same bytes, %d rounds each, medians\n",
                rounds);
    std::printf("%-10s %-9s %10s %14s %14s %7s\n", "frame", "files", "bytes", "SaveFrameDIB", "write()",
                "ratio");
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1920, 1080}}) {
        control.applyFormat({"YUY2", width, height, 30, 1});
        const std::string first = (folder / "first.BMP").string();
        control.SaveFrameDIB(first);  // the first save waits for a settled picture
        const auto bytes = std::filesystem::file_size(first);
        std::vector<unsigned char> payload(bytes, 0x5a);

        // "new": every round writes a file of a new name, as a time-lapse run does; "replacing":
        // every round replaces the same name, as a second run does.
        for (const bool replacing : {false, true}) {
            std::vector<double> saveMs;
            std::vector<double> writeMs;
            for (int round = 0; round < rounds; ++round) {
                char name[64];
                std::snprintf(name, sizeof name, "TimeLapse_%03d.BMP", replacing ? 1 : round);
                const std::string framePath = (folder / name).string();
                std::snprintf(name, sizeof name, "plain_%03d.bin", replacing ? 1 : round);
                const std::string plainPath = (folder / name).string();

                // Interleaved, so both see the same state of the page cache and the processor.
                auto start = Clock::now();
                control.SaveFrameDIB(framePath);
                saveMs.push_back(millisecondsSince(start));

                start = Clock::now();
                const int fd = ::open(plainPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                const ssize_t written = ::write(fd, payload.data(), payload.size());
                ::close(fd);
                writeMs.push_back(millisecondsSince(start));
                if (written != static_cast<ssize_t>(payload.size())) {
                    std::fprintf(stderr, "plain write failed\n");
                    return 1;
                }
            }
            const double save = median(saveMs);
            const double plain = median(writeMs);
            char label[32];
            std::snprintf(label, sizeof label, "%dx%d", width, height);
            std::printf("%-10s %-9s %10llu %11.3f ms %11.3f ms %7.2f\n", label,
                        replacing ? "replacing" : "new", static_cast<unsigned long long>(bytes), save, plain,
                        save / plain);
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                std::filesystem::remove(entry.path());
            }
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
