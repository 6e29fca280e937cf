#pragma once

#include "platform/VirtualClock.h"
#include "services/SaveCommands.h"
#include "support/CancelledSaveFileDialog.h"
#include "support/FakeCaptureControl.h"
#include "support/FakeFolderWriteCheck.h"
#include "support/RecordingMessageBox.h"
#include "support/RecordingShellExecutor.h"
#include "support/TemporaryFolder.h"
#include "window/qt/PreviewArea.h"
#include "window/qt/frmCapTest.h"

#include <QLabel>
#include <QPoint>
#include <memory>
#include <string>
#include <vector>

namespace quintarn::testing {

// Makes sure a QApplication exists for the widget tests (offscreen platform).
void ensureApplication();

// The main window over the fake capture control, the virtual clock and recording message boxes
// and shell, in a temporary program folder. Configure `control` before open().
class WindowTestRig {
public:
    WindowTestRig();
    ~WindowTestRig();

    // Builds the window (forgetting the control calls made while building) and runs Form_Load.
    frmCapTest& open();
    // Builds the window without running Form_Load.
    frmCapTest& build();

    frmCapTest& window() { return *window_; }
    template <typename Widget> Widget* child(const char* objectName) const
    {
        return window_->findChild<Widget*>(QString::fromLatin1(objectName));
    }
    QLabel* label(const char* objectName) const;

    // A pointer move over the window, delivered as the windowing system would (to whatever is
    // under the pointer), with no mouse button held.
    void movePointerTo(QPoint clientPosition);
    // The screen's pointer itself moved to a client position (or off the window): the window
    // system's leave, enter and move events go to whatever was and is under it.
    void warpPointerTo(QPoint clientPosition);
    // A left click at a client position, delivered to whatever is under it.
    void clickAt(QPoint clientPosition);
    // The object names of the picture buttons that are lit (shown) right now.
    std::vector<std::string> litButtons() const;
    // Lets posted events (queued hand-overs, repaints) run.
    static void processEvents();

    TemporaryFolder folder;
    FakeCaptureControl control;
    VirtualClock clock;
    RecordingMessageBox messages;
    RecordingShellExecutor shell;
    CancelledSaveFileDialog saveDialogs;
    SaveCommands saveCommands{control, messages, saveDialogs, folder.path()};
    FakeFolderWriteCheck folderCheck;

private:
    std::unique_ptr<frmCapTest> window_;
};

// The seven picture buttons in the order in which the pointer-move handler treats them.
inline const std::vector<std::string> kHoverButtonNames = {
    "cmdSaveDIB", "Command1", "Command2", "Command3", "Command4", "cmdFormatDlg", "cmdSourceDlg"};

}  // namespace quintarn::testing
