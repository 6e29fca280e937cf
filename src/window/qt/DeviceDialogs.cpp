/*
 * Opens each of the device's dialogs modally over owner_, blocking in exec() until the user closes
 * it, with each dialog living on the stack for that call only. The source dialog gives nothing
 * back, since its changes reach the device while it is open. The format, display, compression and
 * audio dialogs return their chosen value only when accepted, and an empty optional otherwise.
 * confirmCapture asks through a question box that defaults to Ok.
 */
#include "window/qt/DeviceDialogs.h"

#include "capture/DeviceDialogTexts.h"
#include "window/qt/DeviceDialogAudio.h"
#include "window/qt/DeviceDialogCompression.h"
#include "window/qt/DeviceDialogDisplay.h"
#include "window/qt/DeviceDialogFormat.h"
#include "window/qt/DeviceDialogSource.h"

#include <QMessageBox>

namespace quintarn {

void DeviceDialogs::showSourceDialog(const std::string& deviceName, DeviceControlSet& controls)
{
    // The dialog works on `controls` while it runs, so the caller's set must outlive exec().
    DeviceDialogSource dialog(QString::fromStdString(deviceName), controls, owner_);
    dialog.exec();
}

std::optional<VideoFormat> DeviceDialogs::showFormatDialog(const std::string& deviceName,
                                                           const std::vector<VideoFormat>& offered,
                                                           const VideoFormat& current)
{
    DeviceDialogFormat dialog(QString::fromStdString(deviceName), offered, current, owner_);
    // Any ending but Accepted (Cancel, Escape, the close button) means the caller keeps its
    // current format.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenFormat();
}

std::optional<DisplayOptions> DeviceDialogs::showDisplayDialog(const DisplayOptions& current)
{
    DeviceDialogDisplay dialog(current, owner_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenOptions();
}

std::optional<CompressionOptions>
DeviceDialogs::showCompressionDialog(const std::vector<EncoderChoice>& encoders,
                                     const CompressionOptions& current)
{
    DeviceDialogCompression dialog(encoders, current, owner_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenOptions();
}

std::optional<AudioOptions> DeviceDialogs::showAudioDialog(const std::vector<AudioSourceChoice>& sources,
                                                           const AudioOptions& current)
{
    DeviceDialogAudio dialog(sources, current, owner_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenOptions();
}

bool DeviceDialogs::confirmCapture(const std::string& captureFilePath)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(DeviceDialogTexts::kConfirmCaptureTitle),
                    QString::fromStdString(DeviceDialogTexts::confirmCaptureQuestion(captureFilePath)),
                    QMessageBox::Ok | QMessageBox::Cancel, owner_);
    // Enter confirms; Escape or the close button count as Cancel, so the capture is not confirmed.
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace quintarn
