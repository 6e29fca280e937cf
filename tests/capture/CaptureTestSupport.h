#pragma once

#include "capture/CaptureEvents.h"
#include "capture/DeviceCatalog.h"
#include "capture/DeviceDialogPort.h"
#include "capture/PreviewSink.h"
#include "capture/TestPatternDevice.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gst/gst.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quintarn::testing {

// Runs GLib's default main context (where the control's bus watch lives) until `done` holds or
// `timeout` passes; returns whether `done` held. Bounded: never waits longer than `timeout`.
bool pumpMainContextUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Runs a program with an argument list (no shell) and returns its standard output, or nullopt
// when it could not run or exited with an error.
std::optional<std::string> runProgram(const std::vector<std::string>& argv);

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);

// The header fields of a BMP file that matter here.
struct BmpSummary {
    bool valid = false;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::size_t fileBytes = 0;
    std::size_t declaredBytes = 0;
};
BmpSummary summarizeBmp(const std::filesystem::path& path);

// Whether a 24-bit BMP file holds a pixel within `tolerance` of (red, green, blue).
bool bmpContainsColour(const std::filesystem::path& path, int red, int green, int blue, int tolerance);

// The colour of pixel (x, y), top row 0, of a 24-bit BMP file, as red, green, blue; {-1,-1,-1} when
// the file cannot be read.
std::array<int, 3> bmpPixel(const std::filesystem::path& path, int x, int y);
// How far the farthest of a grid of pixels (every 8th from (4, 4)) of a 24-bit BMP file is from
// `colour` (red, green, blue), in any channel; 256 when the file is no such BMP. Reads it once.
int bmpFarthestFrom(const std::filesystem::path& path, const std::array<int, 3>& colour);

// Files in `folder` whose names start with a dot: temporary files left behind.
std::vector<std::string> hiddenFilesIn(const std::filesystem::path& folder);

// Records every event of the control; hooks let a test act as the window would.
class RecordingEvents : public CaptureEvents {
public:
    struct Report {
        std::int32_t code;
        std::string text;
    };
    void OnStatus(std::int32_t code, const std::string& text) override { statuses.push_back({code, text}); }
    void OnError(std::int32_t code, const std::string& text) override { errors.push_back({code, text}); }
    void OnYield() override
    {
        ++yields;
        if (onYield) {
            onYield();
        }
    }
    void OnFrame(const VideoHeader& header) override
    {
        ++frames;
        lastFrameBytes = header.bytesUsed;
    }
    void OnVideoStream(const BufferHeader&) override { ++videoBuffers; }
    void OnWaveStream(const BufferHeader&) override { ++waveBuffers; }
    void OnCaptureControl() override
    {
        ++captureControls;
        if (onCaptureControl) {
            onCaptureControl();
        }
    }
    bool hasStatus(std::int32_t code) const;

    std::vector<Report> statuses;
    std::vector<Report> errors;
    int yields = 0;
    int frames = 0;
    std::size_t lastFrameBytes = 0;
    int videoBuffers = 0;
    int waveBuffers = 0;
    int captureControls = 0;
    std::function<void()> onYield;
    std::function<void()> onCaptureControl;
};

// Counts preview pictures, as the window's preview widget would receive them.
class CountingPreviewSink : public PreviewSink {
public:
    void presentFrame(std::shared_ptr<const PreviewImage> image) override;
    void previewAreaChanged() override { ++areaChanges; }
    int pictures() const;
    std::shared_ptr<const PreviewImage> last() const;
    // Waits (bounded) until at least `count` pictures arrived.
    bool waitForPictures(int count, std::chrono::milliseconds timeout);

    int areaChanges = 0;

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    int pictures_ = 0;
    std::shared_ptr<const PreviewImage> last_;
};

// A dialog port that answers as a scripted user would and records what it was shown.
class ScriptedDialogs : public DeviceDialogPort {
public:
    void showSourceDialog(const std::string& deviceName, DeviceControlSet& controls) override
    {
        sourceDialogs.push_back(deviceName);
        if (onSourceDialog) {
            onSourceDialog(controls);
        }
    }
    std::optional<VideoFormat> showFormatDialog(const std::string&, const std::vector<VideoFormat>& offered,
                                                const VideoFormat& current) override
    {
        offeredFormats = offered;
        shownFormat = current;
        return formatAnswer;
    }
    std::optional<DisplayOptions> showDisplayDialog(const DisplayOptions& current) override
    {
        shownDisplay = current;
        return displayAnswer;
    }
    std::optional<CompressionOptions> showCompressionDialog(const std::vector<EncoderChoice>& encoders,
                                                            const CompressionOptions& current) override
    {
        offeredEncoders = encoders;
        shownCompression = current;
        return compressionAnswer;
    }
    std::optional<AudioOptions> showAudioDialog(const std::vector<AudioSourceChoice>& sources,
                                                const AudioOptions&) override
    {
        offeredAudioSources = sources;
        return audioAnswer;
    }
    bool confirmCapture(const std::string& path) override
    {
        confirmations.push_back(path);
        return confirmAnswer;
    }

    std::vector<std::string> sourceDialogs;
    std::function<void(DeviceControlSet&)> onSourceDialog;
    std::vector<VideoFormat> offeredFormats;
    VideoFormat shownFormat;
    std::optional<VideoFormat> formatAnswer;
    DisplayOptions shownDisplay;
    std::optional<DisplayOptions> displayAnswer;
    std::vector<EncoderChoice> offeredEncoders;
    CompressionOptions shownCompression;
    std::optional<CompressionOptions> compressionAnswer;
    std::vector<AudioSourceChoice> offeredAudioSources;
    std::optional<AudioOptions> audioAnswer;
    std::vector<std::string> confirmations;
    bool confirmAnswer = true;
};

// A device whose source comes from a gst-launch description (for devices made to fail), or the
// test pattern's own; it keeps the last source it made so a test can make it post errors.
class ScriptedDevice : public CaptureDevice {
public:
    // `launchDescription` empty: the test pattern's source.
    ScriptedDevice(std::string name, std::string launchDescription = {});

    std::string displayName() const override { return name_; }
    std::string location() const override { return "scripted"; }
    std::vector<VideoFormat> formats() const override { return pattern_.formats(); }
    VideoFormat defaultFormat() const override { return pattern_.defaultFormat(); }
    GstElementPtr createSource(const VideoFormat& format) override;
    std::unique_ptr<DeviceControlSet> controls(GstElement* runningSource) override
    {
        return pattern_.controls(runningSource);
    }
    int settleFrames() const override { return 1; }

    // Posts an error on the running pipeline's bus from the last source, as an unplugged camera
    // does ("Could not read from resource.").
    void postReadError();
    GstElement* lastSource() const { return lastSource_.get(); }

private:
    std::string name_;
    std::string launchDescription_;
    TestPatternDevice pattern_;
    GstElementPtr lastSource_;
};

class ListCatalog : public DeviceCatalog {
public:
    std::vector<std::shared_ptr<CaptureDevice>> videoDevices() override { return video; }
    std::vector<std::shared_ptr<AudioDevice>> audioDevices() override { return audio; }
    std::vector<std::shared_ptr<CaptureDevice>> video;
    std::vector<std::shared_ptr<AudioDevice>> audio;
};

}  // namespace quintarn::testing
