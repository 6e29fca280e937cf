#include "capture/GstCaptureControl.h"

// Interim: the pipeline arrives in the next commits. Until then the control behaves as a machine
// without any capture device, so the window can be wired against the real class.
namespace quintarn {

class GstCaptureControl::Impl {
public:
    GstCaptureControlOptions options;
    bool settings[8] = {true, true, false, true, false, false, false, false};
    int width = 160;
    int height = 120;
};

namespace {
[[noreturn]] void noDevice()
{
    throw CaptureError("No video capture device is connected");
}
}  // namespace

GstCaptureControl::GstCaptureControl(GstCaptureControlOptions options) : impl_(std::make_unique<Impl>())
{
    impl_->options = std::move(options);
}
GstCaptureControl::~GstCaptureControl() = default;
void GstCaptureControl::setDialogPort(DeviceDialogPort*) {}
std::string GstCaptureControl::captureFilePath() const { return impl_->options.captureFilePath; }
void GstCaptureControl::setEventSink(CaptureEvents*) {}
void GstCaptureControl::setPreviewSink(PreviewSink*) {}
int GstCaptureControl::DriverCount() { return 0; }
std::string GstCaptureControl::DriverName(int) { noDevice(); }
int GstCaptureControl::DriverIndex() { return -1; }
void GstCaptureControl::setDriverIndex(int) { noDevice(); }
std::string GstCaptureControl::InfoText() { return "No video capture device"; }
bool GstCaptureControl::HasSourceDialog() { return false; }
bool GstCaptureControl::HasFormatDialog() { return false; }
bool GstCaptureControl::HasDisplayDialog() { return false; }
bool GstCaptureControl::HasAudio() { return false; }
void GstCaptureControl::ShowSourceDialog() { noDevice(); }
void GstCaptureControl::ShowFormatDialog() { noDevice(); }
void GstCaptureControl::ShowDisplayDialog() { noDevice(); }
void GstCaptureControl::ShowCompressionDialog() { noDevice(); }
void GstCaptureControl::ShowAudioDialog() { noDevice(); }
void GstCaptureControl::StartCapture() { noDevice(); }
void GstCaptureControl::ProceedCapture() {}
void GstCaptureControl::AbortCapture() {}
void GstCaptureControl::StopCapture() {}
void GstCaptureControl::SaveFrameDIB(const std::string&) { noDevice(); }
void GstCaptureControl::SaveCaptureFileAs(const std::string&) { noDevice(); }
bool GstCaptureControl::AutoSize() { return impl_->settings[0]; }
void GstCaptureControl::setAutoSize(bool on) { impl_->settings[0] = on; }
bool GstCaptureControl::AutoCenter() { return impl_->settings[1]; }
void GstCaptureControl::setAutoCenter(bool on) { impl_->settings[1] = on; }
bool GstCaptureControl::StretchPreview() { return impl_->settings[2]; }
void GstCaptureControl::setStretchPreview(bool on) { impl_->settings[2] = on; }
bool GstCaptureControl::PreviewEnabled() { return impl_->settings[3]; }
void GstCaptureControl::setPreviewEnabled(bool on) { impl_->settings[3] = on; }
bool GstCaptureControl::CaptureAudio() { return impl_->settings[4]; }
void GstCaptureControl::setCaptureAudio(bool on) { impl_->settings[4] = on; }
bool GstCaptureControl::PreciseCaptureControl() { return impl_->settings[5]; }
void GstCaptureControl::setPreciseCaptureControl(bool on) { impl_->settings[5] = on; }
bool GstCaptureControl::ConfirmCapture() { return impl_->settings[6]; }
void GstCaptureControl::setConfirmCapture(bool on) { impl_->settings[6] = on; }
bool GstCaptureControl::FrameEventsEnabled() { return impl_->settings[7]; }
void GstCaptureControl::setFrameEventsEnabled(bool on) { impl_->settings[7] = on; }
int GstCaptureControl::Width() { return impl_->width; }
void GstCaptureControl::setWidth(int pixels) { impl_->width = pixels; }
int GstCaptureControl::Height() { return impl_->height; }
void GstCaptureControl::setHeight(int pixels) { impl_->height = pixels; }
VideoFormat GstCaptureControl::currentFormat() const { return {}; }
void GstCaptureControl::applyFormat(const VideoFormat&) { noDevice(); }

}  // namespace quintarn
