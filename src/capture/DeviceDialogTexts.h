#pragma once

#include <string>

namespace quintarn::DeviceDialogTexts {

// The words of the device dialogs, the same in every toolkit that draws them (the Qt dialogs and
// the Win32 ones), so that both programs ask in the same terms.

// Camera Settings
inline std::string sourceTitle(const std::string& deviceName)
{
    return "Camera Settings - " + deviceName;
}
inline constexpr const char* kRestoreDefaults = "Restore Defaults";

// Video Format
inline std::string formatTitle(const std::string& deviceName)
{
    return "Video Format - " + deviceName;
}
inline constexpr const char* kPixelFormat = "Pixel format";
inline constexpr const char* kSize = "Size";
inline constexpr const char* kFrameRate = "Frame rate";

// Display Options
inline constexpr const char* kDisplayTitle = "Display Options";
inline constexpr const char* kShowPicture = "Show the live picture";
inline constexpr const char* kStretchPicture = "Stretch the picture to the preview area";
inline constexpr const char* kCentrePicture = "Centre a smaller picture in the preview area";
inline constexpr const char* kRefreshAtMost = "Refresh at most";
inline constexpr const char* kFramesASecond = "frames a second";

// Video Compressor
inline constexpr const char* kCompressionTitle = "Video Compressor";
inline constexpr const char* kCompressor = "Compressor";
inline constexpr const char* kQuality = "Quality";

// Audio
inline constexpr const char* kAudioTitle = "Audio";
inline constexpr const char* kAudioSource = "Source";
inline constexpr const char* kSampleRate = "Sample rate";
inline constexpr const char* kChannels = "Channels";
inline constexpr const char* kNoAudioSource =
    "This computer lists no audio source, so there is no sound to record with the video.";

// Asked before a capture starts.
inline constexpr const char* kConfirmCaptureTitle = "Capture Video";
inline std::string confirmCaptureQuestion(const std::string& captureFilePath)
{
    return "Capture video to " + captureFilePath + "?\nClick the picture to stop the capture.";
}

}  // namespace quintarn::DeviceDialogTexts
