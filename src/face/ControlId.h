#pragma once

namespace quintarn {

// Every control of the main window, by its design name, in the order in which the window makes
// them (MainWindowControls holds their descriptions in this order).
enum class ControlId {
    // Below the client area, in their keyboard order; then the hidden interval index.
    cmdCapture,
    cmdDisplayDlg,
    cmdCompDlg,
    cmdAudioDlg,
    chkAudio,
    chkAutoSize,
    chkCenter,
    chkStretch,
    cmdHeight,
    txtHeight,
    cmdWidth,
    txtWidth,
    cbDriver,
    cmdSaveAs,
    chkUserConfirm,
    chkPreRoll,
    chkPreview,
    chkFrameCallback,
    Label6,
    // On the face of the tool.
    cmdSaveDIB,
    Command1,
    Command2,
    Command4,
    Command3,
    cmdFormatDlg,
    cmdSourceDlg,
    Label2,
    Label1,
    Label7,
    Label4,
    Label5,
    Label3,
    ezVidCap1,
    // The status panel, never seen, and its two labels.
    picStatus,
    lblStatusCode,
    lblStatusString,
};

inline constexpr int kControlCount = static_cast<int>(ControlId::lblStatusString) + 1;

}  // namespace quintarn
