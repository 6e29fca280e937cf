#pragma once

#include "capture/DeviceControlSet.h"
#include "capture/VideoFormat.h"

#include <optional>
#include <string>
#include <vector>

namespace quintarn {

// Preview options of the display dialog.
struct DisplayOptions {
    bool previewEnabled = true;
    bool stretchPreview = false;
    bool autoCenter = true;
    // The preview's highest rate; the capture is not affected. 30: a camera's usual rate is shown
    // in full.
    int previewFramesPerSecond = 30;
};

// An encoder a capture can use: GStreamer factory name and what the user reads.
struct EncoderChoice {
    std::string factoryName;  // "jpegenc"
    std::string displayName;  // "Motion-JPEG"
};

struct CompressionOptions {
    std::string encoderFactoryName = "jpegenc";
    int quality = 85;  // 1..100, higher is better and larger
};

struct AudioSourceChoice {
    std::string displayName;
};

struct AudioOptions {
    int sourceIndex = 0;  // into the list the dialog is given
    int sampleRateHz = 44100;
    int channels = 2;
};

// The device's modal dialogs, shown by the window. The capture control decides what each dialog
// offers and applies what the user chose; the implementation only asks. Every call is modal and
// runs on the window's thread; std::nullopt / false means the user cancelled.
class DeviceDialogPort {
public:
    virtual ~DeviceDialogPort() = default;

    // The device's own controls, applied live through `controls` while the dialog is open.
    // Cancel puts back the values the dialog found.
    virtual void showSourceDialog(const std::string& deviceName, DeviceControlSet& controls) = 0;

    // Pixel format, size and rate, chosen from `offered`.
    virtual std::optional<VideoFormat> showFormatDialog(const std::string& deviceName,
                                                        const std::vector<VideoFormat>& offered,
                                                        const VideoFormat& current) = 0;

    virtual std::optional<DisplayOptions> showDisplayDialog(const DisplayOptions& current) = 0;

    virtual std::optional<CompressionOptions>
    showCompressionDialog(const std::vector<EncoderChoice>& encoders, const CompressionOptions& current) = 0;

    virtual std::optional<AudioOptions> showAudioDialog(const std::vector<AudioSourceChoice>& sources,
                                                        const AudioOptions& current) = 0;

    // Asked before a capture starts when ConfirmCapture is on; true starts it.
    virtual bool confirmCapture(const std::string& captureFilePath) = 0;
};

}  // namespace quintarn
