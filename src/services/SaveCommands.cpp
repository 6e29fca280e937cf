/*
 * Two window commands that each ask for a target path in a save dialog and then have the capture
 * control write there. Both wrap the injected dialog port in a SaveFileDialogs built per call,
 * starting in the program folder and owned by ownerWindow_. A cancelled dialog returns before the
 * capture control is touched. A failed save goes through reportFailure to the message-box port.
 */
#include "services/SaveCommands.h"

#include "base/PathText.h"
#include "platform/ApplicationTitle.h"
#include "services/SaveFileDialogs.h"

#include <cstdint>
#include <exception>
#include <string>

namespace quintarn {

// Only references are kept to the saver and the two ports, so they must outlive this object; the
// folder is copied.
SaveCommands::SaveCommands(CaptureSaver& ezVidCap1, MessageBoxPort& messages, SaveFileDialogPort& dialogs,
                           std::filesystem::path programFolder, WindowHandle ownerWindow)
    : ezVidCap1_(ezVidCap1), messages_(messages), dialogs_(dialogs), programFolder_(std::move(programFolder)),
      ownerWindow_(ownerWindow)
{
}

void SaveCommands::cmdSaveDIB_Click()
{
    std::string sFileName;
    std::string sFileTitle;
    // The dialog wrapper turns this "|"-separated text into a NUL-separated list and, on return,
    // overwrites it with the chosen entry, which is not used here.
    std::string sFilter = "Bitmap files (*.bmp)|*.bmp";
    std::int32_t nFilterIdx = 1;
    // No extra flags: ShowSaveDlg adds a hidden read-only box itself.
    std::int32_t nFlags = 0;
    SaveFileDialogs dialogs(dialogs_);
    // The true asks for an overwrite prompt before an existing bitmap is replaced.
    if (!dialogs.ShowSaveDlg(sFileName, sFileTitle, true, sFilter, nFilterIdx, utf8FromPath(programFolder_),
                             "Save Frame As Bitmap File", "bmp", ownerWindow_, nFlags)) {
        return;
    }
    // The path goes on exactly as the dialog returned it: the dialog has added the extension.
    try {
        ezVidCap1_.SaveFrameDIB(sFileName);
    } catch (const CaptureError& error) {
        reportFailure(error.description());
    } catch (const std::exception& error) {
        reportFailure(error.what());
    }
}

void SaveCommands::cmdSaveAs_Click()
{
    std::string sFileName;
    std::string sFileTitle;
    bool bReadOnly = false;
    std::string sFilter = "AVI files (*.avi)|*.avi";
    std::int32_t nFilterIdx = 1;
    std::int32_t nFlags = 0;
    SaveFileDialogs dialogs(dialogs_);
    // The file need not exist, only one file can be chosen, and the read-only box is shown.
    if (!dialogs.ShowSavePreviewDlg(sFileName, sFileTitle, false, false, bReadOnly, false, sFilter,
                                    nFilterIdx, utf8FromPath(programFolder_), "Save AVI File", "avi",
                                    ownerWindow_, nFlags)) {
        return;
    }
    // No overwrite question here: the capture control writes the copy beside an existing file and
    // replaces it only once the copy is whole.
    try {
        ezVidCap1_.SaveCaptureFileAs(sFileName);
    } catch (const CaptureError& error) {
        reportFailure(error.description());
    } catch (const std::exception& error) {
        reportFailure(error.what());
    }
}

void SaveCommands::reportFailure(const std::string& description)
{
    // Failures are shown with the information icon and a single OK button, not an error icon.
    messages_.show({description, kApplicationTitle, MessageIcon::Information, MessageButtons::Ok});
}

}  // namespace quintarn
