#include "capture/gst/CaptureStartup.h"

#include "capture/gst/GstPointers.h"
#include "capture/gst/SystemDeviceCatalog.h"

namespace quintarn {

CaptureStartup::CaptureStartup(Options options, CaptureEvents& events, const CaptureSettings& settings)
{
    // GStreamer 1.22's v4l2src "orphans" its buffer pool when it stops: the pool and its duplicate
    // of the camera's descriptor then stay alive for good, one more open descriptor on the node at
    // every format switch, restart and reconnect (a run restarting for days runs out of them, and
    // the driver cannot be unloaded; a program that only starts and stops v4l2src ! fakesink leaks
    // too). With this the pool is drained and freed instead. Set here, on the window's thread
    // before the start-up thread and GStreamer exist, so nothing reads the environment meanwhile;
    // a value the user set stays.
    g_setenv("GST_V4L2_FORCE_DRAIN", "1", FALSE);
    // A session with no device stands in until the start-up has made the real one, so a start-up
    // that fails half-way still leaves one to answer.
    session_ = std::make_unique<DeviceSession>(std::vector<std::shared_ptr<CaptureDevice>>{}, events,
                                               settings, options.timeouts);
    starting_ = std::async(std::launch::async, [this, options = std::move(options), &events, &settings] {
        run(options, events, settings);
    });
}

CaptureStartup::~CaptureStartup()
{
    if (starting_.valid()) {
        starting_.wait();
    }
    if (audioListing_.valid()) {
        audioListing_.wait();
    }
    if (watching_.valid()) {
        watching_.wait();
    }
    session_.reset();
}

void CaptureStartup::run(Options options, CaptureEvents& events, const CaptureSettings& settings)
{
    if (!gst_is_initialized()) {
        GError* rawError = nullptr;
        if (!gst_init_check(nullptr, nullptr, &rawError)) {
            GErrorPtr error(rawError);
            session_->setFailure(std::string("GStreamer cannot start: ") +
                                 (error ? error->message : "unknown error"));
            return;
        }
    }
    catalog_ = options.catalog ? options.catalog : SystemDeviceCatalog::forThisMachine();
    session_ = std::make_unique<DeviceSession>(catalog_->videoDevices(), events, settings, options.timeouts);
    if (session_->devices().empty()) {
        // Say why, where a camera is there but may not be opened.
        session_->setFailure(catalog_->missingVideoDevices());
    }
    if (options.connectFirstDevice) {
        // The audio sources are listed while the first device starts: after its elements are
        // made, as GStreamer loads one plugin at a time and PulseAudio's would hold up the device's.
        session_->connectFirstWorking([this] { listAudioSources(); });
    }
    listAudioSources();  // when no device got as far as starting
    // Starting the providers' watch takes as long as a device list: beside the window's start,
    // not before it. The changes it sees wait on its bus until the session takes over.
    watching_ = std::async(std::launch::async, [catalog = catalog_] { catalog->startWatching(); });
}

void CaptureStartup::listAudioSources()
{
    if (!audioListing_.valid()) {
        audioListing_ =
            std::async(std::launch::async, [catalog = catalog_] { return catalog->audioDevices(); });
    }
}

DeviceSession& CaptureStartup::session()
{
    if (starting_.valid()) {
        starting_.get();  // a failure other than a device's is raised here, at the first call
        session_->takeOverOnThisThread();
        if (watching_.valid()) {
            watching_.get();
        }
        if (catalog_) {
            catalog_->reportChangesTo(session_.get());
        }
    }
    return *session_;
}

const std::vector<std::shared_ptr<AudioDevice>>& CaptureStartup::audioDevices()
{
    session();
    if (audioListing_.valid()) {
        audioSources_ = audioListing_.get();
    }
    return audioSources_;
}

}  // namespace quintarn
