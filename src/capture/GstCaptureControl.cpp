/*
 * Implements the capture control on top of a device session that a CaptureStartup object builds
 * from the constructor's options. Most calls first go through session(), which takes the
 * start-up's session. On its first use it also hands that session the preview sink and sizes the
 * preview area to the first connected device. Settings live in settings_, which is given to the
 * start-up together with events_. Setters that change what the running pipeline shows call
 * applySettings after storing the value. The recorder owns the capture file and the running
 * capture, and its requireIdle checks guard device and format changes.
 */
#include "capture/GstCaptureControl.h"

#include "capture/CaptureFileLocation.h"
#include "capture/CaptureStatusCode.h"
#include "capture/SettingsDialogs.h"

#include <algorithm>

namespace quintarn {
namespace {

// Shared by DriverName and setDriverIndex, so that both report a bad index with the same words.
std::string noSuchDevice(int index)
{
    return "There is no video capture device number " + std::to_string(index);
}

}  // namespace

GstCaptureControl::GstCaptureControl(GstCaptureControlOptions options)
{
    // An empty path in the options means the default capture location, so the recorder always has
    // a file to write.
    recorder_.setCaptureFile(options.captureFilePath.empty() ? CaptureFileLocation::defaultPath()
                                                             : std::move(options.captureFilePath));
    CaptureStartup::Options startup;
    startup.catalog = std::move(options.catalog);
    startup.connectFirstDevice = options.connectFirstDevice;
    // The options carry plain millisecond counts; the start-up takes them as durations.
    startup.timeouts.connect = std::chrono::milliseconds(options.connectTimeoutMs);
    startup.timeouts.firstFrame = std::chrono::milliseconds(options.firstFrameTimeoutMs);
    startup_ = std::make_unique<CaptureStartup>(std::move(startup), events_, settings_);
}

GstCaptureControl::~GstCaptureControl() = default;

// Every caller that needs the device comes through here, so the one-time hand-over below happens
// before any real work.
DeviceSession& GstCaptureControl::session()
{
    DeviceSession& session = startup_->session();
    // This flag also tells setPreviewSink whether a sink can go straight to the session or must
    // wait for this first call.
    if (!sizedToFirstDevice_) {
        // The first call after the start-up: the preview sink set meanwhile gets the pictures,
        // and the first device connected sets the preview area's size.
        sizedToFirstDevice_ = true;
        session.setPreviewSink(preview_);
        followVideoSize();
    }
    return session;
}

void GstCaptureControl::requireDialogs() const
{
    // dialogs_ stays null until setDialogPort gives a port, so every Show...Dialog method throws
    // before then.
    if (dialogs_ == nullptr) {
        throw CaptureError("The device dialogs cannot be shown here");
    }
}

void GstCaptureControl::followVideoSize()
{
    const DeviceSession& device = startup_->session();
    // With no device connected, follow gets an empty VideoFormat. The preview is told to redraw
    // only when follow returns true and a sink is set.
    if (previewArea_.follow(device.connectedIndex() >= 0 ? device.format() : VideoFormat{},
                            settings_.autoSize) &&
        preview_ != nullptr) {
        preview_->previewAreaChanged();
    }
}

void GstCaptureControl::setDialogPort(DeviceDialogPort* dialogs)
{
    // session() is called here only for its side effect, as in the other accessors below: it
    // completes the first-call hand-over before the value is read or stored.
    session();
    dialogs_ = dialogs;
}

std::string GstCaptureControl::captureFilePath() const
{
    session();
    return recorder_.captureFile();
}

void GstCaptureControl::setEventSink(CaptureEvents* events)
{
    // Nothing is raised before the start-up has handed over, so this need not wait for it: the
    // window is built meanwhile.
    events_.setSink(events);
}

void GstCaptureControl::setPreviewSink(PreviewSink* preview)
{
    preview_ = preview;
    if (sizedToFirstDevice_) {
        session().setPreviewSink(preview);
    }  // else handed to the session once the start-up has finished
}

int GstCaptureControl::DriverCount()
{
    return static_cast<int>(session().devices().size());
}

std::string GstCaptureControl::DriverName(int index)
{
    // The valid range comes from the session's device list; with two devices, only 0 and 1 pass.
    if (index < 0 || index >= DriverCount()) {
        throw CaptureError(noSuchDevice(index));
    }
    return session().listName(index);
}

int GstCaptureControl::DriverIndex()
{
    return session().connectedIndex();
}

void GstCaptureControl::setDriverIndex(int index)
{
    DeviceSession& device = session();
    if (index < 0 || index >= DriverCount()) {
        // The failure goes both to the event sink and to the caller.
        events_.OnError(CaptureErrorCode::kConnectFailed, noSuchDevice(index));
        throw CaptureError(noSuchDevice(index), CaptureErrorCode::kConnectFailed);
    }
    // This check comes before the same-device shortcut, so asking for the current device during a
    // capture also throws.
    recorder_.requireIdle("change the device");
    // The same index is connected again when its device is not running, for example after a failed
    // connect.
    if (index == device.connectedIndex() && device.isConnected()) {
        return;  // already connected and running
    }
    device.connect(index);
    followVideoSize();
}

std::string GstCaptureControl::InfoText()
{
    return session().describe();
}

bool GstCaptureControl::HasSourceDialog()
{
    return session().controls() != nullptr;
}

bool GstCaptureControl::HasFormatDialog()
{
    const auto device = session().connectedDevice();
    // With exactly one format there is nothing to choose, so the format dialog is not offered.
    return device && device->formats().size() > 1;
}

bool GstCaptureControl::HasDisplayDialog()
{
    return session().connectedIndex() >= 0;
}

bool GstCaptureControl::HasAudio()
{
    // Unlike the other queries, this reads the start-up's audio list directly, without going
    // through session().
    return !startup_->audioDevices().empty();
}

void GstCaptureControl::ShowSourceDialog()
{
    const DeviceSession& device = session();
    requireDialogs();
    const auto connected = device.connectedDevice();
    // There are two distinct messages: one when no device is connected, and one when the connected
    // device has no controls.
    if (!connected || device.controls() == nullptr) {
        throw CaptureError(connected ? connected->displayName() + " has no settings to adjust"
                                     : std::string("No video capture device is connected"));
    }
    dialogs_->showSourceDialog(connected->displayName(), *device.controls());
}

void GstCaptureControl::ShowFormatDialog()
{
    const DeviceSession& device = session();
    requireDialogs();
    recorder_.requireIdle("change the video format");
    const auto connected = device.connectedDevice();
    if (!connected) {
        throw CaptureError("No video capture device is connected");
    }
    const auto chosen =
        dialogs_->showFormatDialog(connected->displayName(), connected->formats(), device.format());
    // An empty result (the dialog was cancelled) changes nothing. Picking the format already
    // running also does nothing, but the same format is applied again when the device is not
    // running.
    if (chosen && !(*chosen == device.format() && device.isConnected())) {
        applyFormat(*chosen);
    }
}

void GstCaptureControl::ShowDisplayDialog()
{
    session();
    requireDialogs();
    // The session and the preview are refreshed only when the dialog returns true.
    if (SettingsDialogs::showDisplay(*dialogs_, settings_)) {
        session().applySettings();
        if (preview_ != nullptr) {
            preview_->previewAreaChanged();  // the window redraws with the new options
        }
    }
}

void GstCaptureControl::ShowCompressionDialog()
{
    session();
    requireDialogs();
    SettingsDialogs::showCompression(*dialogs_, settings_);
}

void GstCaptureControl::ShowAudioDialog()
{
    session();
    requireDialogs();
    SettingsDialogs::showAudio(*dialogs_, settings_, startup_->audioDevices());
}

void GstCaptureControl::StartCapture()
{
    DeviceSession& device = session();
    // The checks run in this order: a running capture, then a missing device, reporting the
    // session's last failure when there is one, then the optional confirmation.
    if (!recorder_.idle()) {
        throw CaptureError("A capture is already running");
    }
    if (!device.isConnected()) {
        throw CaptureError("Cannot capture: " + (device.lastFailure().empty()
                                                     ? std::string("no video capture device is connected")
                                                     : device.lastFailure()));
    }
    // Confirmation is asked only when a dialog port is set; without one, the capture starts
    // unasked.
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
    GstSamplePtr sample = session().newestFrameFor(path);
    bmpEncoder_.write(sample.get(), path);
}

void GstCaptureControl::SaveCaptureFileAs(const std::string& path)
{
    session();
    recorder_.copyCaptureFileTo(path);
}

bool GstCaptureControl::AutoSize()
{
    session();
    return settings_.autoSize;
}

void GstCaptureControl::setAutoSize(bool on)
{
    session();
    settings_.autoSize = on;
    followVideoSize();
}

bool GstCaptureControl::AutoCenter()
{
    session();
    return settings_.display.autoCenter;
}

void GstCaptureControl::setAutoCenter(bool on)
{
    session();
    settings_.display.autoCenter = on;
}

bool GstCaptureControl::StretchPreview()
{
    session();
    return settings_.display.stretchPreview;
}

void GstCaptureControl::setStretchPreview(bool on)
{
    session();
    settings_.display.stretchPreview = on;
}

bool GstCaptureControl::PreviewEnabled()
{
    session();
    return settings_.display.previewEnabled;
}

void GstCaptureControl::setPreviewEnabled(bool on)
{
    // The value is stored first; applySettings then passes it to the running pipeline.
    settings_.display.previewEnabled = on;
    session().applySettings();
}

bool GstCaptureControl::CaptureAudio()
{
    session();
    return settings_.captureAudio;
}

void GstCaptureControl::setCaptureAudio(bool on)
{
    session();
    settings_.captureAudio = on;
}

bool GstCaptureControl::PreciseCaptureControl()
{
    session();
    return settings_.preciseCaptureControl;
}

void GstCaptureControl::setPreciseCaptureControl(bool on)
{
    session();
    settings_.preciseCaptureControl = on;
}

bool GstCaptureControl::ConfirmCapture()
{
    session();
    return settings_.confirmCapture;
}

void GstCaptureControl::setConfirmCapture(bool on)
{
    session();
    settings_.confirmCapture = on;
}

bool GstCaptureControl::FrameEventsEnabled()
{
    session();
    return settings_.frameEventsEnabled;
}

void GstCaptureControl::setFrameEventsEnabled(bool on)
{
    settings_.frameEventsEnabled = on;
    session().applySettings();
}

int GstCaptureControl::Width()
{
    session();
    return previewArea_.width();
}

void GstCaptureControl::setWidth(int pixels)
{
    previewArea_.setWidth(pixels, settings_.autoSize, session().format());
}

int GstCaptureControl::Height()
{
    session();
    return previewArea_.height();
}

void GstCaptureControl::setHeight(int pixels)
{
    previewArea_.setHeight(pixels, settings_.autoSize, session().format());
}

VideoFormat GstCaptureControl::currentFormat() const
{
    const DeviceSession& device = session();
    // Like followVideoSize, this reports an empty format while no device is connected.
    return device.connectedIndex() >= 0 ? device.format() : VideoFormat{};
}

void GstCaptureControl::applyFormat(const VideoFormat& wanted)
{
    DeviceSession& device = session();
    recorder_.requireIdle("change the video format");
    const auto connected = device.connectedDevice();
    if (!connected) {
        throw CaptureError("No video capture device is connected");
    }
    const auto offered = connected->formats();
    // A device that lists no formats accepts any request. Otherwise the wanted format must equal
    // one of those listed.
    if (!offered.empty() && std::find(offered.begin(), offered.end(), wanted) == offered.end()) {
        const std::string message = connected->displayName() + " does not offer " + wanted.describe();
        events_.OnError(CaptureErrorCode::kFormatRefused, message);
        throw CaptureError(message, CaptureErrorCode::kFormatRefused);
    }
    // The preview area follows the new format's size right after the change.
    device.changeFormat(wanted);
    followVideoSize();
}

RecordingStatistics GstCaptureControl::lastCaptureStatistics() const
{
    session();
    return recorder_.lastStatistics();
}

}  // namespace quintarn
