// A capture to AVI (Motion-JPEG) of the test pattern at 640 x 480, 30 frames a second: frames
// written against frames offered, and the processor time against the equivalent gst-launch-1.0
// pipeline run right after in the same process tree. Goals: no frame dropped on two cores; at
// most 1.2 times the processor time of gst-launch-1.0.
#include "ProcessorTime.h"
#include "capture/gst/GstCaptureControl.h"
#include "capture/gst/TestPatternDevice.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Gives the control the test pattern as its one video device and no audio devices, so the
// benchmark needs no camera; each call makes a fresh TestPatternDevice.
class OneDeviceCatalog : public quintarn::DeviceCatalog {
public:
    std::vector<std::shared_ptr<quintarn::CaptureDevice>> videoDevices() override
    {
        return {std::make_shared<quintarn::TestPatternDevice>()};
    }
    std::vector<std::shared_ptr<quintarn::AudioDevice>> audioDevices() override { return {}; }
};

// Stops the capture after the given time, as a click in the picture would.
class StopAfter : public quintarn::CaptureEvents {
public:
    // Keeps a reference to the control, so the control must outlive this object.
    StopAfter(quintarn::CaptureControl& control, std::chrono::seconds duration)
        : control_(control), duration_(duration)
    {
    }
    void OnStatus(std::int32_t code, const std::string& text) override
    {
        if (code == 3) {  // capture started
            // The clock starts only here; until status 3 arrives started_ stays at its default and
            // OnYield never stops anything.
            started_ = Clock::now();
        }
        std::printf("  status %d: %s\n", code, text.c_str());
    }
    void OnError(std::int32_t code, const std::string& text) override
    {
        std::printf("  error %d: %s\n", code, text.c_str());
    }
    // With a 30 s duration, the first yield at or after 30 s past the start-up status calls
    // StopCapture.
    void OnYield() override
    {
        if (started_ != Clock::time_point{} && Clock::now() - started_ >= duration_) {
            control_.StopCapture();
        }
    }
    void OnFrame(const quintarn::VideoHeader&) override {}
    void OnVideoStream(const quintarn::BufferHeader&) override {}
    void OnWaveStream(const quintarn::BufferHeader&) override {}
    void OnCaptureControl() override {}

private:
    quintarn::CaptureControl& control_;
    std::chrono::seconds duration_;
    Clock::time_point started_{};
};

using quintarn::bench::childCpuSeconds;
using quintarn::bench::processCpuSeconds;

// Runs ffprobe with its standard output into a pipe and returns the number it prints; -1 when the
// pipe or the spawn fails or nothing is printed, and 0 when the output is not a number.
long long countFrames(const std::string& path)
{
    std::string command = "ffprobe";
    std::vector<std::string> argv{"ffprobe",
                                  "-v",
                                  "error",
                                  "-count_frames",
                                  "-select_streams",
                                  "v:0",
                                  "-show_entries",
                                  "stream=nb_read_frames",
                                  "-of",
                                  "csv=p=0",
                                  path};
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the pipe's write end becomes its standard output and the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> arguments;
    for (const std::string& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "ffprobe", &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end, or the read below never sees end of file and blocks
    // after ffprobe exits.
    close(fds[1]);
    std::string output;
    char chunk[256];
    ssize_t got = 0;
    while ((got = read(fds[0], chunk, sizeof chunk)) > 0) {
        output.append(chunk, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    // Checked only after both pipe ends are closed, so a failed spawn leaks no descriptor.
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    // Reaps the child; its exit status is not looked at, so the printed count alone decides the
    // result.
    waitpid(child, &status, 0);
    return output.empty() ? -1 : std::atoll(output.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    // At least 2 seconds: an argument of 1, or one atoi reads as 0, gives 2.
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
    char folderTemplate[] = "/tmp/quintarn-avi-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(folderTemplate);

    quintarn::GstCaptureControlOptions options;
    options.catalog = std::make_shared<OneDeviceCatalog>();
    options.captureFilePath = (folder / "Capture.avi").string();
    quintarn::GstCaptureControl control(options);
    StopAfter stopper(control, std::chrono::seconds(seconds));
    // Set before StartCapture so the stopper sees the start-up status and the yields that end the
    // capture.
    control.setEventSink(&stopper);
    // The format the gst-launch-1.0 pipeline below is given (the test pattern starts larger).
    control.applyFormat({"YUY2", 640, 480, 30, 1});
    const quintarn::VideoFormat format = control.currentFormat();
    std::printf("Capture of the test pattern, %s, Motion-JPEG in AVI, %d s\n", format.describe().c_str(),
                seconds);

    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = Clock::now();
    // The processor and wall times span this whole call, and the statistics and the file are read
    // only after it returns.
    control.StartCapture();
    // Counts every thread of this process, the capture pipeline's included.
    const double captureCpu = processCpuSeconds() - cpuBefore;
    const double captureWall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    const auto statistics = control.lastCaptureStatistics();
    const long long framesInFile = countFrames(options.captureFilePath);

    // The same work with gst-launch-1.0: as many frames of the same source, encoder and muxer.
    const std::string launchFile = (folder / "launch.avi").string();
    // The child is given as many buffers as the capture offered, so both encode the same number of
    // frames.
    const std::string frames = std::to_string(statistics.framesOffered);
    // -1 when gst-launch-1.0 cannot start or exits with a status other than 0; reported below
    // instead of a ratio.
    const double launchCpu = childCpuSeconds(
        {"gst-launch-1.0", "-q", "videotestsrc", "is-live=true", "pattern=smpte", "horizontal-speed=4",
         "num-buffers=" + frames, "!", "video/x-raw,format=YUY2,width=640,height=480,framerate=30/1", "!",
         "videoconvert", "!", "jpegenc", "quality=85", "!", "avimux", "!", "filesink",
         "location=" + launchFile});
    const long long launchFrames = countFrames(launchFile);

    // Dropped is frames offered minus frames ffprobe counted: 900 offered and 897 counted prints
    // 3; a failed count of -1 prints one more than offered.
    std::printf("frames offered %llu, written %llu, in the file %lld, dropped %lld\n",
                static_cast<unsigned long long>(statistics.framesOffered),
                static_cast<unsigned long long>(statistics.framesWritten), framesInFile,
                static_cast<long long>(statistics.framesOffered) - framesInFile);
    // The max with 1 keeps a capture that wrote nothing from dividing by zero; 27 s over 900
    // frames prints 30.00 ms a frame.
    std::printf("capture: %.2f s processor time over %.1f s (%.2f ms a frame)\n", captureCpu, captureWall,
                1000.0 * captureCpu / std::max<double>(1, static_cast<double>(statistics.framesWritten)));
    if (launchCpu < 0) {
        std::printf("gst-launch-1.0: could not run\n");
    } else {
        std::printf("gst-launch-1.0: %.2f s processor time for %lld frames (%.2f ms a frame)\n", launchCpu,
                    launchFrames, 1000.0 * launchCpu / std::max<long long>(1, launchFrames));
        // Per-frame time of the capture over that of gst-launch-1.0: 30 ms against 25 ms gives
        // 1.20, the goal's limit.
        std::printf("ratio (processor time a frame, capture / gst-launch-1.0): %.2f\n",
                    (captureCpu / std::max<double>(1, static_cast<double>(statistics.framesWritten))) /
                        (launchCpu / std::max<long long>(1, launchFrames)));
    }
    // Removes both AVI files with the folder.
    std::filesystem::remove_all(folder);
    return 0;
}
