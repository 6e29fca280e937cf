#pragma once

#include "capture/CaptureEvents.h"
#include "capture/CaptureSettings.h"
#include "capture/gst/AudioDevice.h"
#include "capture/gst/DeviceCatalog.h"
#include "capture/gst/DeviceSession.h"

#include <future>
#include <memory>
#include <vector>

namespace quintarn {

// What the control needs that takes a while to make, made beside the window being built:
// GStreamer started, the devices listed and the first one connected on a thread of its own, and
// the audio sources (PulseAudio, as slow again) listed on another once the first device's
// elements are made. Asking for either waits for it; once made, at no cost.
class CaptureStartup {
public:
    struct Options {
        std::shared_ptr<DeviceCatalog> catalog;  // null: the machine's own (SystemDeviceCatalog)
        bool connectFirstDevice = true;
        DeviceSession::Timeouts timeouts;
    };

    // `events` and `settings` must outlive the start-up.
    CaptureStartup(Options options, CaptureEvents& events, const CaptureSettings& settings);
    // Waits for both threads.
    ~CaptureStartup();
    CaptureStartup(const CaptureStartup&) = delete;
    CaptureStartup& operator=(const CaptureStartup&) = delete;

    // On the window's thread: waits for the start-up, which hands the session over to this thread.
    DeviceSession& session();
    const std::vector<std::shared_ptr<AudioDevice>>& audioDevices();

private:
    void run(Options options, CaptureEvents& events, const CaptureSettings& settings);
    void listAudioSources();

    std::shared_ptr<DeviceCatalog> catalog_;
    std::unique_ptr<DeviceSession> session_;
    std::future<void> starting_;
    std::future<void> watching_;  // the catalog's watch of devices that come and go, starting
    std::future<std::vector<std::shared_ptr<AudioDevice>>> audioListing_;
    std::vector<std::shared_ptr<AudioDevice>> audioSources_;
};

}  // namespace quintarn
