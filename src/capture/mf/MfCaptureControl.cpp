#include "capture/mf/MfCaptureControl.h"

#include "capture/BmpFileWriter.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/FormatChoice.h"
#include "capture/SettingsDialogs.h"
#include "capture/mf/MfDeviceCatalog.h"

namespace quintarn {
namespace {

constexpr int kWatchPeriodMs = 500;

std::string noSuchDevice(int index)
{
    return "There is no video capture device number " + std::to_string(index);
}

// Media Foundation has no writer for the AVI capture file, and Windows ships no encoder that a
// sink writer could use for one; captures are the GStreamer build's for now.
[[noreturn]] void captureUnavailable()
{
    throw CaptureError("Capturing video into a file is not available in the Windows version of Quintarn",
                       CaptureErrorCode::kCaptureFailed);
}

}  // namespace

MfCaptureControl::MfCaptureControl(MfCaptureControlOptions options) : options_(std::move(options))
{
    MfDeviceSession::Timeouts timeouts;
    timeouts.connect = std::chrono::milliseconds(options_.connectTimeoutMs);
    timeouts.firstFrame = std::chrono::milliseconds(options_.firstFrameTimeoutMs);
    auto devices = options_.devices ? *options_.devices : MfDeviceCatalog::videoDevicesOfThisMachine();
    session_ = std::make_unique<MfDeviceSession>(std::move(devices), events_, settings_, timeouts);
    if (options_.timers != nullptr) {
        watchTimer_ = options_.timers->createTimer([this] { watchOverConnectedDevice(); });
        watchTimer_->setInterval(kWatchPeriodMs);
        watchTimer_->setEnabled(true);
    }
}

MfCaptureControl::~MfCaptureControl()
{
    watchTimer_.reset();
    session_.reset();  // before Media Foundation shuts down
}

MfDeviceSession& MfCaptureControl::session()
{
    if (!started_) {
        started_ = true;
        if (options_.connectFirstDevice) {
            session_->connectFirstWorking();
        }
        followVideoSize();
    }
    return *session_;
}

void MfCaptureControl::ready()
{
    session();
}

void MfCaptureControl::applySettings()
{
    session().applySettings();
}

VideoFormat MfCaptureControl::videoFormat() const
{
    return session_->connectedIndex() >= 0 ? session_->format() : VideoFormat{};
}

void MfCaptureControl::setPreviewSink(PreviewSink* preview)
{
    preview_ = preview;
    session_->setPreviewSink(preview);
}

int MfCaptureControl::DriverCount()
{
    return static_cast<int>(session().devices().size());
}

std::string MfCaptureControl::DriverName(int index)
{
    if (index < 0 || index >= DriverCount()) {
        throw CaptureError(noSuchDevice(index));
    }
    return session().devices()[static_cast<std::size_t>(index)]->displayName();
}

int MfCaptureControl::DriverIndex()
{
    return session().connectedIndex();
}

void MfCaptureControl::setDriverIndex(int index)
{
    MfDeviceSession& device = session();
    if (index < 0 || index >= DriverCount()) {
        events_.OnError(CaptureErrorCode::kConnectFailed, noSuchDevice(index));
        throw CaptureError(noSuchDevice(index), CaptureErrorCode::kConnectFailed);
    }
    if (index == device.connectedIndex() && device.isConnected()) {
        return;  // already connected and running
    }
    device.connect(index);
    followVideoSize();
}

std::string MfCaptureControl::InfoText()
{
    return session().describe();
}

bool MfCaptureControl::HasSourceDialog()
{
    return session().controls() != nullptr;
}

bool MfCaptureControl::HasFormatDialog()
{
    MfDeviceSession& device = session();
    return device.connectedIndex() >= 0 && device.formatsOf(device.connectedIndex()).size() > 1;
}

bool MfCaptureControl::HasDisplayDialog()
{
    return session().connectedIndex() >= 0;
}

bool MfCaptureControl::HasAudio()
{
    return false;  // no audio sources are listed on Windows
}

void MfCaptureControl::ShowSourceDialog()
{
    const MfDeviceSession& device = session();
    requireDialogs();
    const auto connected = device.connectedDevice();
    if (!connected || device.controls() == nullptr) {
        throw CaptureError(connected ? connected->displayName() + " has no settings to adjust"
                                     : std::string("No video capture device is connected"));
    }
    dialogs_->showSourceDialog(connected->displayName(), *device.controls());
}

void MfCaptureControl::ShowFormatDialog()
{
    MfDeviceSession& device = session();
    requireDialogs();
    const auto connected = device.connectedDevice();
    if (!connected) {
        throw CaptureError("No video capture device is connected");
    }
    const auto chosen =
        FormatChoice::ask(*dialogs_, connected->displayName(), device.formatsOf(device.connectedIndex()),
                          device.format(), device.isConnected());
    if (chosen) {
        applyFormat(*chosen);
    }
}

void MfCaptureControl::ShowCompressionDialog()
{
    session();
    captureUnavailable();
}

void MfCaptureControl::ShowAudioDialog()
{
    session();
    requireDialogs();
    SettingsDialogs::showAudio(*dialogs_, settings_, {});
}

void MfCaptureControl::StartCapture()
{
    session();
    captureUnavailable();
}

void MfCaptureControl::SaveFrameDIB(const std::string& path)
{
    const std::shared_ptr<const PreviewImage> picture = session().newestPictureFor(path);
    BmpFileWriter::write(path,
                         {picture->pixels.data(), picture->width, picture->height, picture->strideBytes, 4});
}

void MfCaptureControl::SaveCaptureFileAs(const std::string& path)
{
    session();
    (void)path;
    captureUnavailable();
}

VideoFormat MfCaptureControl::currentFormat()
{
    session();
    return videoFormat();
}

void MfCaptureControl::applyFormat(const VideoFormat& wanted)
{
    MfDeviceSession& device = session();
    const auto connected = device.connectedDevice();
    if (!connected) {
        throw CaptureError("No video capture device is connected");
    }
    FormatChoice::requireOffered(events_, connected->displayName(), device.formatsOf(device.connectedIndex()),
                                 wanted);
    device.changeFormat(wanted);
    followVideoSize();
}

void MfCaptureControl::watchOverConnectedDevice()
{
    session().watchOverConnectedDevice();
}

}  // namespace quintarn
