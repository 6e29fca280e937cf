/*
 * Carries out the capture control's calls by delegating to the start-up's device session, the
 * recorder and the dialog port. Most calls first go through session(), so they run only once the
 * start-up's session is available. The first such call hands the session the preview sink and
 * sizes the preview area. Captures and the capture file go through recorder_, which also decides
 * whether settings may change. Saved frames come from the session and are written as BMP.
 */
#include "capture/gst/GstCaptureControl.h"

#include "capture/CaptureStatusCode.h"
#include "capture/SettingsDialogs.h"
#include "capture/gst/CaptureFileLocation.h"
#include "capture/gst/EncoderCatalog.h"

namespace quintarn {

GstCaptureControl::GstCaptureControl(GstCaptureControlOptions options)
{
    // An empty option path falls back to CaptureFileLocation's default.
    recorder_.setCaptureFile(options.captureFilePath.empty() ? CaptureFileLocation::defaultPath()
                                                             : std::move(options.captureFilePath));
    CaptureStartup::Options startup;
    startup.catalog = std::move(options.catalog);
    startup.connectFirstDevice = options.connectFirstDevice;
    // The options carry plain milliseconds; for example, 8000 becomes an 8 s connect timeout.
    startup.timeouts.connect = std::chrono::milliseconds(options.connectTimeoutMs);
    startup.timeouts.firstFrame = std::chrono::milliseconds(options.firstFrameTimeoutMs);
    startup_ = std::make_unique<CaptureStartup>(std::move(startup), events_, settings_);
}

GstCaptureControl::~GstCaptureControl() = default;

DeviceSession& GstCaptureControl::session()
{
    // This may wait for the start-up. The flag below makes the one-time hand-over run only on the
    // first call.
    DeviceSession& session = startup_->session();
    if (!sizedToFirstDevice_) {
        // The first call after the start-up: the preview sink set meanwhile gets the pictures,
        // and the first device connected sets the preview area's size.
        sizedToFirstDevice_ = true;
        session.setPreviewSink(preview_);
        followVideoSize();
        // A camera busy at the start-up and connected once free sets it then.
        session.setOnConnectedBySelf([this] { followVideoSize(); });
    }
    return session;
}

VideoFormat GstCaptureControl::videoFormat() const
{
    // Straight from the start-up's session: also asked while session() sizes the preview area.
    return startup_->session().videoFormat();
}

// Gives one choice per audio device the start-up found, named by its display name and kept in the
// start-up's order.
std::vector<AudioSourceChoice> GstCaptureControl::audioSources()
{
    std::vector<AudioSourceChoice> sources;
    for (const auto& device : startup_->audioDevices()) {
        sources.push_back({device->displayName()});
    }
    return sources;
}

void GstCaptureControl::requireIdle(const char* change) const
{
    recorder_.requireIdle(change);
}

void GstCaptureControl::setDialogPort(DeviceDialogPort* dialogs)
{
    // Waits for the start-up before storing the port.
    session();
    dialogs_ = dialogs;
}

std::string GstCaptureControl::captureFilePath() const
{
    session();
    return recorder_.captureFile();
}

void GstCaptureControl::setPreviewSink(PreviewSink* preview)
{
    preview_ = preview;
    if (sizedToFirstDevice_) {
        session().setPreviewSink(preview);
    }  // else handed to the session once the start-up has finished
}

void GstCaptureControl::ShowCompressionDialog()
{
    session();
    requireDialogs();
    SettingsDialogs::showCompression(*dialogs_, settings_, EncoderCatalog::available());
}

void GstCaptureControl::StartCapture()
{
    DeviceSession& device = session();
    // Only one capture may run at a time.
    if (!recorder_.idle()) {
        throw CaptureError("A capture is already running");
    }
    if (!device.isConnected()) {
        // When the session has a last failure, it replaces the generic reason in the message.
        throw CaptureError("Cannot capture: " + (device.lastFailure().empty()
                                                     ? std::string("no video capture device is connected")
                                                     : device.lastFailure()));
    }
    // Asks only when confirmation is set and a dialog port exists. A refusal reports
    // kCaptureAborted and records nothing.
    if (settings_.confirmCapture && dialogs_ != nullptr &&
        !dialogs_->confirmCapture(recorder_.captureFile())) {
        events_.OnStatus(CaptureStatusCode::kCaptureAborted, "Capture cancelled");
        return;
    }
    const RecordingPlan plan = RecordingPlan::from(settings_, startup_->audioDevices());
    // Without an event sink nobody could answer OnCaptureControl: the capture proceeds at once.
    const bool waitForProceed = settings_.preciseCaptureControl && events_.hasSink();
    recorder_.record(device, plan, waitForProceed ? Recorder::Wait::ForProceed : Recorder::Wait::No);
}

void GstCaptureControl::ProceedCapture()
{
    // ProceedCapture, AbortCapture and StopCapture wait for the start-up, then pass straight to
    // the recorder.
    session();
    recorder_.proceed();
}

void GstCaptureControl::AbortCapture()
{
    session();
    recorder_.abort();
}

void GstCaptureControl::StopCapture()
{
    session();
    recorder_.stop();
}

void GstCaptureControl::SaveFrameDIB(const std::string& path)
{
    // newestFrameFor throws CaptureError when it cannot give a picture, so nothing is written
    // then.
    GstSamplePtr sample = session().newestFrameFor(path);
    bmpEncoder_.write(sample.get(), path);
}

void GstCaptureControl::SaveCaptureFileAs(const std::string& path)
{
    session();
    recorder_.copyCaptureFileTo(path);
}

RecordingStatistics GstCaptureControl::lastCaptureStatistics() const
{
    // Although const, this still waits for the start-up, through the const session().
    session();
    return recorder_.lastStatistics();
}

}  // namespace quintarn
