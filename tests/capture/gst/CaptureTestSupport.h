#pragma once

#include "capture/gst/DeviceCatalog.h"
#include "capture/gst/TestPatternDevice.h"
#include "support/BmpInspection.h"
#include "support/CountingPreviewSink.h"
#include "support/FileContents.h"
#include "support/RecordingCaptureEvents.h"
#include "support/ScriptedDialogs.h"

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

    // Posts an error on the running pipeline's bus from the last source, as v4l2src does for an
    // unplugged camera ("Could not read from resource.", the node's ENODEV in its debug text).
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
