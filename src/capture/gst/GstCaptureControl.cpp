#include "capture/gst/GstCaptureControl.h"

#include "capture/CaptureStatusCode.h"
#include "capture/FormatChoice.h"
#include "capture/SettingsDialogs.h"
#include "capture/gst/CaptureFileLocation.h"
#include "capture/gst/EncoderCatalog.h"

namespace quintarn {
namespace {

std::string noSuchDevice(int index)
{
    return "There is no video capture device number " + std::to_string(index);
}

}  // namespace

GstCaptureControl::GstCaptureControl(GstCaptureControlOptions options)
{
    recorder_.setCaptureFile(options.captureFilePath.empty() ? CaptureFileLocation::defaultPath()
                                                             : std::move(options.captureFilePath));
    CaptureStartup::Options startup;
    startup.catalog = std::move(options.catalog);
    startup.connectFirstDevice = options.connectFirstDevice;
    startup.timeouts.connect = std::chrono::milliseconds(options.connectTimeoutMs);
    startup.timeouts.firstFrame = std::chrono::milliseconds(options.firstFrameTimeoutMs);
    startup_ = std::make_unique<CaptureStartup>(std::move(startup), events_, settings_);
}

GstCaptureControl::~GstCaptureControl() = default;

DeviceSession& GstCaptureControl::session()
{
    DeviceSession& session = startup_->session();
    if (!sizedToFirstDevice_) {
        // The first call after the start-up: the preview sink set meanwhile gets the pictures,
        // and the first device connected sets the preview area's size.
        sizedToFirstDevice_ = true;
        session.setPreviewSink(preview_);
        followVideoSize();
    }
    return session;
}

void GstCaptureControl::ready()
{
    session();
}

void GstCaptureControl::applySettings()
{
    session().applySettings();
}

VideoFormat GstCaptureControl::videoFormat() const
{
    // Straight from the start-up's session: also asked while session() sizes the preview area.
    const DeviceSession& device = startup_->session();
    return device.connectedIndex() >= 0 ? device.format() : VideoFormat{};
}

void GstCaptureControl::setDialogPort(DeviceDialogPort* dialogs)
{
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

int GstCaptureControl::DriverCount()
{
    return static_cast<int>(session().devices().size());
}

std::string GstCaptureControl::DriverName(int index)
{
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
        events_.OnError(CaptureErrorCode::kConnectFailed, noSuchDevice(index));
        throw CaptureError(noSuchDevice(index), CaptureErrorCode::kConnectFailed);
    }
    recorder_.requireIdle("change the device");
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
    return device && device->formats().size() > 1;
}

bool GstCaptureControl::HasDisplayDialog()
{
    return session().connectedIndex() >= 0;
}

bool GstCaptureControl::HasAudio()
{
    return !startup_->audioDevices().empty();
}

void GstCaptureControl::ShowSourceDialog()
{
    const DeviceSession& device = session();
    requireDialogs();
    const auto connected = device.connectedDevice();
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
    const auto chosen = FormatChoice::ask(*dialogs_, connected->displayName(), connected->formats(),
                                          device.format(), device.isConnected());
    if (chosen) {
        applyFormat(*chosen);
    }
}

void GstCaptureControl::ShowCompressionDialog()
{
    session();
    requireDialogs();
    SettingsDialogs::showCompression(*dialogs_, settings_, EncoderCatalog::available());
}

void GstCaptureControl::ShowAudioDialog()
{
    session();
    requireDialogs();
    std::vector<AudioSourceChoice> sources;
    for (const auto& device : startup_->audioDevices()) {
        sources.push_back({device->displayName()});
    }
    SettingsDialogs::showAudio(*dialogs_, settings_, sources);
}

void GstCaptureControl::StartCapture()
{
    DeviceSession& device = session();
    if (!recorder_.idle()) {
        throw CaptureError("A capture is already running");
    }
    if (!device.isConnected()) {
        throw CaptureError("Cannot capture: " + (device.lastFailure().empty()
                                                     ? std::string("no video capture device is connected")
                                                     : device.lastFailure()));
    }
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

VideoFormat GstCaptureControl::currentFormat() const
{
    session();
    return videoFormat();
}

void GstCaptureControl::applyFormat(const VideoFormat& wanted)
{
    DeviceSession& device = session();
    recorder_.requireIdle("change the video format");
    const auto connected = device.connectedDevice();
    if (!connected) {
        throw CaptureError("No video capture device is connected");
    }
    FormatChoice::requireOffered(events_, connected->displayName(), connected->formats(), wanted);
    device.changeFormat(wanted);
    followVideoSize();
}

RecordingStatistics GstCaptureControl::lastCaptureStatistics() const
{
    session();
    return recorder_.lastStatistics();
}

}  // namespace quintarn
