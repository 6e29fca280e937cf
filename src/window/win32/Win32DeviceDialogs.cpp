/*
 * Implements the device dialog port by building one dialog object per call, each with a fresh
 * Win32DialogMeasure, running it modal over owner_ and returning its answer. confirmCapture uses a
 * system message box instead. The constructor registers the common control classes for the
 * trackbar and up-down controls the dialogs use, so a Win32DeviceDialogs must exist before any of
 * them is shown.
 */
#include "window/win32/Win32DeviceDialogs.h"

#include "base/win32/Utf16Text.h"
#include "capture/DeviceDialogTexts.h"
#include "window/win32/Win32AudioDialog.h"
#include "window/win32/Win32CameraSettingsDialog.h"
#include "window/win32/Win32CompressionDialog.h"
#include "window/win32/Win32DisplayDialog.h"
#include "window/win32/Win32VideoFormatDialog.h"

#include <commctrl.h>

namespace quintarn {

Win32DeviceDialogs::Win32DeviceDialogs(HWND owner) : owner_(owner)
{
    // The sliders and the number fields' arrows.
    INITCOMMONCONTROLSEX commonControls = {sizeof commonControls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    ::InitCommonControlsEx(&commonControls);
}

void Win32DeviceDialogs::showSourceDialog(const std::string& deviceName, DeviceControlSet& controls)
{
    // Measured afresh each time: the user may have changed the font or scaling meanwhile.
    Win32CameraSettingsDialog(deviceName, controls, Win32DialogMeasure()).run(owner_);
}

std::optional<VideoFormat> Win32DeviceDialogs::showFormatDialog(const std::string& deviceName,
                                                                const std::vector<VideoFormat>& offered,
                                                                const VideoFormat& current)
{
    return Win32VideoFormatDialog(deviceName, offered, current, Win32DialogMeasure()).run(owner_);
}

std::optional<DisplayOptions> Win32DeviceDialogs::showDisplayDialog(const DisplayOptions& current)
{
    return Win32DisplayDialog(current, Win32DialogMeasure()).run(owner_);
}

std::optional<CompressionOptions>
Win32DeviceDialogs::showCompressionDialog(const std::vector<EncoderChoice>& encoders,
                                          const CompressionOptions& current)
{
    // The encoders are copied, because the dialog's constructor takes its vector by value.
    return Win32CompressionDialog(encoders, current, Win32DialogMeasure()).run(owner_);
}

std::optional<AudioOptions> Win32DeviceDialogs::showAudioDialog(const std::vector<AudioSourceChoice>& sources,
                                                                const AudioOptions& current)
{
    return Win32AudioDialog(sources, current, Win32DialogMeasure()).run(owner_);
}

bool Win32DeviceDialogs::confirmCapture(const std::string& captureFilePath)
{
    const std::wstring question =
        utf16FromUtf8ForDisplay(DeviceDialogTexts::confirmCaptureQuestion(captureFilePath));
    const std::wstring title = utf16FromUtf8ForDisplay(DeviceDialogTexts::kConfirmCaptureTitle);
    // With an owner, the box is modal to the application. With none, MB_TASKMODAL still disables
    // the thread's top-level windows while it is open.
    const UINT modality = owner_ != nullptr ? MB_APPLMODAL : MB_TASKMODAL;
    // Any answer other than IDYES counts as No.
    return ::MessageBoxW(owner_, question.c_str(), title.c_str(), MB_YESNO | MB_ICONQUESTION | modality) ==
           IDYES;
}

}  // namespace quintarn
