// The live preview of a 1920 x 1080 Motion-JPEG camera, as a common 1080p webcam starts by
// default: the processor time a second of the capture control (decode, conversion for the
// preview, the newest picture kept for saves, the JPEG kept for the check of a save), against
// gst-launch-1.0 decoding and converting the same pictures for a sink, run right after it. Neither
// side paints: the control hands its pictures to a preview sink that counts them, gst-launch-1.0
// to fakesink. The camera is a looped JPEG file delivered at about 30 pictures a second.
#include "ProcessorTime.h"
#include "capture/PreviewSink.h"
#include "capture/gst/GstCaptureControl.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string cameraLaunch(const std::string& jpegFile)
{
    // identity's sleep paces the looped file (which carries no timestamps) to about the camera's
    // 30 pictures a second: 33 333 microseconds between pictures.
    return "multifilesrc location=" + jpegFile +
           " loop=true caps=image/jpeg,width=1920,height=1080,framerate=30/1 ! identity sleep-time=33333";
}

class LoopedJpegCamera : public quintarn::CaptureDevice {
public:
    explicit LoopedJpegCamera(std::string jpegFile) : jpegFile_(std::move(jpegFile)) {}
    std::string displayName() const override { return "Looped MJPEG camera"; }
    std::string location() const override { return jpegFile_; }
    std::vector<quintarn::VideoFormat> formats() const override
    {
        return {{"MJPG", 1920, 1080, 30, 1}, {"YUY2", 640, 480, 30, 1}};
    }
    quintarn::GstElementPtr createSource(const quintarn::VideoFormat&) override
    {
        GError* error = nullptr;
        quintarn::GstElementPtr bin = quintarn::adoptGstObject(
            gst_parse_bin_from_description(cameraLaunch(jpegFile_).c_str(), TRUE, &error));
        if (error != nullptr) {
            g_error_free(error);
            return nullptr;
        }
        return bin;
    }
    std::unique_ptr<quintarn::DeviceControlSet> controls(GstElement*) override { return nullptr; }
    int settleFrames() const override { return 1; }

private:
    std::string jpegFile_;
};

class OneDeviceCatalog : public quintarn::DeviceCatalog {
public:
    explicit OneDeviceCatalog(std::string jpegFile) : jpegFile_(std::move(jpegFile)) {}
    std::vector<std::shared_ptr<quintarn::CaptureDevice>> videoDevices() override
    {
        return {std::make_shared<LoopedJpegCamera>(jpegFile_)};
    }
    std::vector<std::shared_ptr<quintarn::AudioDevice>> audioDevices() override { return {}; }

private:
    std::string jpegFile_;
};

class CountingSink : public quintarn::PreviewSink {
public:
    void presentFrame(std::shared_ptr<const quintarn::PreviewImage> image) override
    {
        if (image) {
            ++pictures;
        }
    }
    void previewAreaChanged() override {}
    std::atomic<long> pictures{0};
};

using quintarn::bench::processCpuSeconds;

// Runs gst-launch-1.0 with `arguments` and returns its processor time, or -1.
double launchCpuSeconds(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"gst-launch-1.0", "-q"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return quintarn::bench::childCpuSeconds(argv);
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    char folderTemplate[] = "/tmp/quintarn-preview-bench-XXXXXX";
    const std::filesystem::path folder = mkdtemp(folderTemplate);
    const std::string jpegFile = (folder / "frame.jpg").string();
    if (launchCpuSeconds({"videotestsrc", "num-buffers=1", "pattern=smpte", "!",
                          "video/x-raw,width=1920,height=1080", "!", "jpegenc", "quality=85", "!", "filesink",
                          "location=" + jpegFile}) < 0) {
        std::printf("gst-launch-1.0 could not make the camera's picture\n");
        return 1;
    }

    double controlCpu = 0;
    long pictures = 0;
    {
        quintarn::GstCaptureControlOptions options;
        options.catalog = std::make_shared<OneDeviceCatalog>(jpegFile);
        options.captureFilePath = (folder / "Capture.avi").string();
        quintarn::GstCaptureControl control(options);
        CountingSink sink;
        control.setPreviewSink(&sink);
        std::printf("Live preview of %s, %d s\n", control.currentFormat().describe().c_str(), seconds);
        control.SaveFrameDIB((folder / "first.bmp").string());  // past the start-up
        const long before = sink.pictures;
        const double cpuBefore = processCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        controlCpu = processCpuSeconds() - cpuBefore;
        pictures = sink.pictures - before;
    }
    const int frames = 30 * seconds;
    const double launchCpu = launchCpuSeconds(
        {"multifilesrc", "location=" + jpegFile, "loop=true", "num-buffers=" + std::to_string(frames),
         "caps=image/jpeg,width=1920,height=1080,framerate=30/1", "!", "identity", "sync=true", "!",
         "jpegdec", "!", "videoconvert", "!", "video/x-raw,format=BGRx", "!", "fakesink", "sync=false"});

    std::printf("control: %.2f s processor time for %ld preview pictures (%.2f ms a picture)\n", controlCpu,
                pictures, 1000.0 * controlCpu / std::max(1L, pictures));
    if (launchCpu < 0) {
        std::printf("gst-launch-1.0: could not run\n");
    } else {
        std::printf("gst-launch-1.0: %.2f s processor time for %d pictures (%.2f ms a picture)\n", launchCpu,
                    frames, 1000.0 * launchCpu / frames);
        std::printf("ratio (processor time a picture, control / gst-launch-1.0): %.2f\n",
                    (controlCpu / std::max(1L, pictures)) / (launchCpu / frames));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
