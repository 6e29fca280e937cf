/*
 * Implements the Windows capture control as a thin layer over MfDeviceSession. The constructor
 * builds the session from the given devices or the machine's and, when given timers, starts a
 * half-second watch. Every call that needs devices goes through session(), which connects the
 * first working device once. The capture-file calls connect in the same way and then throw
 * CaptureError, and saving a still writes the newest picture as a BMP.
 */
#include "capture/mf/MfCaptureControl.h"

#include "capture/BmpFileWriter.h"
#include "capture/CaptureError.h"
#include "capture/CaptureStatusCode.h"
#include "capture/mf/MfDeviceCatalog.h"

namespace quintarn {
namespace {

constexpr int kWatchPeriodMs = 500;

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
    // A copy of the given list when there is one, otherwise the machine's devices as the catalog
    // lists them.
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
    // The timer goes first, so that no tick reaches the session while it is being destroyed. The
    // session goes before mediaFoundation_, the first member and so the last one destroyed.
    watchTimer_.reset();
    session_.reset();  // before Media Foundation shuts down
}

MfDeviceSession& MfCaptureControl::session()
{
    if (!started_) {
        // Set before connecting, so a connection that throws is not tried again by later calls.
        started_ = true;
        if (options_.connectFirstDevice) {
            session_->connectFirstWorking();
        }
        followVideoSize();
    }
    return *session_;
}

VideoFormat MfCaptureControl::videoFormat() const
{
    return session_->videoFormat();
}

std::vector<AudioSourceChoice> MfCaptureControl::audioSources()
{
    return {};  // no audio sources are listed on Windows
}

void MfCaptureControl::setPreviewSink(PreviewSink* preview)
{
    preview_ = preview;
    session_->setPreviewSink(preview);
}

void MfCaptureControl::ShowCompressionDialog()
{
    session();
    captureUnavailable();
}

void MfCaptureControl::StartCapture()
{
    session();
    captureUnavailable();
}

void MfCaptureControl::SaveFrameDIB(const std::string& path)
{
    // session() connects first if nothing has yet; the picture is written at 4 bytes a pixel with
    // its own stride.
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

void MfCaptureControl::watchOverConnectedDevice()
{
    // Goes through session(), so the first tick can also be the first use and make the connection.
    session().watchOverConnectedDevice();
}

}  // namespace quintarn
