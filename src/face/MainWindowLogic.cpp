/*
 * Passes the window's events and the capture control's events on to the parts that handle them.
 * The constructor builds the label cells, the run record, the engine and the handler objects. It
 * then hands the engine its frame-loss report and run record, and registers this object as the
 * control's event sink, which the destructor undoes. Form_Load prepares the window once.
 * controlClicked sends each click to the engine, the save commands, the driver list or the device
 * handlers. Control events go to the status panel, the driver list, and a pump of pending events
 * whose nesting is bounded by kMostNestedYields.
 */
#include "face/MainWindowLogic.h"

#include "capture/CaptureStatusCode.h"
#include "platform/ApplicationTitle.h"
#include "platform/ApplicationVersion.h"

#include <chrono>
#include <exception>

namespace quintarn {

namespace {

// Asked when the control raises OnCaptureControl: OK proceeds with the capture, any other answer
// aborts it.
constexpr const char* kPreRollQuestion =
    "Using precise capture controls.\r\nPreRoll complete - Click OK to start capture immediately.";

}  // namespace

// Members are built in their declaration order, not the order written here. So services_ is filled
// before ezVidCap1_ reads from it. The label cells exist before the engine takes them. failures_,
// statusPanel_ and preview_ exist before driverList_ and devices_, which take references to them.
MainWindowLogic::MainWindowLogic(WindowView& view, const LocaleNumberReader& numbers, WindowServices services)
    : view_(view), services_(std::move(services)), ezVidCap1_(services_.ezVidCap1),
      Label1_(view, ControlId::Label1), Label2_(view, ControlId::Label2), Label4_(view, ControlId::Label4),
      Label5_(view, ControlId::Label5), Label6_(view, ControlId::Label6), Label7_(view, ControlId::Label7),
      runRecord_(RunRecordKeeper::recordFileIn(services_.programFolder),
                 [] { return std::chrono::system_clock::now(); }),
      engine_(RunStateCells{Label1_, Label2_, Label4_, Label5_, Label6_, Label7_}, services_.timers,
              ezVidCap1_, services_.messages, services_.launcher, services_.programFolder,
              services_.folderCheck),
      failures_(services_.messages), statusPanel_(view), hoverButtons_(view), preview_(ezVidCap1_, view),
      driverList_(ezVidCap1_, view, statusPanel_, failures_),
      devices_(ezVidCap1_, view, numbers, failures_, preview_)
{
    // The engine is declared before statusPanel_ and runRecord_ is only a member, so both are
    // handed over here rather than in the engine's initialiser.
    engine_.setFrameLossReport(&statusPanel_);
    engine_.setRunRecord(&runRecord_);
    // Registered last, so the control's events reach this object only once every member it
    // forwards to exists.
    ezVidCap1_.setEventSink(this);
}

MainWindowLogic::~MainWindowLogic()
{
    // The control may outlive the window: it must not raise events into it once it is gone.
    ezVidCap1_.setEventSink(nullptr);
}

// --- The window's own events --------------------------------------------------------------------

void MainWindowLogic::Form_Load()
{
    devices_.UpdateDeviceButtons();
    // The window is shown and painted before the driver list is filled and the boxes are read from
    // the control.
    view_.showCentredAndPaint();
    // The save commands take the window's native handle as their owner only after it has been
    // shown.
    services_.saveCommands.setOwnerWindow(view_.nativeWindowHandle());

    driverList_.fill();

    statusPanel_.setCodeText("Status Panel");
    // "Status Panel" stays in the code label until the first status report replaces it with a
    // code.
    statusPanel_.setStatusText(ezVidCap1_.InfoText());

    devices_.readSizeBoxes();
    devices_.readSettingsBoxes();

    Label2_.setText("Timer Stopped");
    engine_.disableAllTimers();
    // Placed last, after the size and settings boxes have been read.
    preview_.followControl();
    // Said as the window opens, before a run loses its first frame to it.
    engine_.tellIfFramesCannotBeSaved();
}

void MainWindowLogic::Form_Resize()
{
    statusPanel_.dockAndLayOut();
}

void MainWindowLogic::Form_MouseMove(float x, float y)
{
    hoverButtons_.pointerMovedTo(x, y);
}

void MainWindowLogic::pointerOverControl(ControlId control)
{
    hoverButtons_.pointerOverControl(control);
}

void MainWindowLogic::pointerLeftWindow()
{
    hoverButtons_.pointerLeftWindow();
}

void MainWindowLogic::controlClicked(ControlId control)
{
    // Setting boxes are handled before the switch, so none of them reaches it.
    if (DeviceHandlers::isSettingBox(control)) {
        devices_.settingBoxClicked(control);
        return;
    }
    switch (control) {
    case ControlId::Command1:
        engine_.Command1_Click();
        break;
    case ControlId::Command2:
        engine_.Command2_Click();
        break;
    case ControlId::Command3:
        engine_.Command3_Click();
        break;
    case ControlId::Command4:
        engine_.Command4_Click();
        break;
    case ControlId::cmdSaveDIB:
        services_.saveCommands.cmdSaveDIB_Click();
        break;
    case ControlId::cmdSaveAs:
        services_.saveCommands.cmdSaveAs_Click();
        break;
    case ControlId::cbDriver:
        driverList_.cbDriver_Click();
        break;
    case ControlId::cmdWidth:
        devices_.cmdWidth_Click();
        break;
    case ControlId::cmdHeight:
        devices_.cmdHeight_Click();
        break;
    case ControlId::cmdSourceDlg:
        devices_.cmdSourceDlg_Click();
        break;
    case ControlId::cmdFormatDlg:
        devices_.cmdFormatDlg_Click();
        break;
    case ControlId::cmdDisplayDlg:
        devices_.cmdDisplayDlg_Click();
        break;
    case ControlId::cmdCompDlg:
        devices_.cmdCompDlg_Click();
        break;
    case ControlId::cmdAudioDlg:
        devices_.cmdAudioDlg_Click();
        break;
    case ControlId::cmdCapture:
        devices_.cmdCapture_Click();
        break;
    case ControlId::Label3:
        Label3_Click();
        break;
    // Any control not listed, such as a label other than Label3, is ignored.
    default:
        break;  // no handler
    }
}

void MainWindowLogic::previewClicked()
{
    try {
        // Only std::exception is caught; an exception of another type leaves the handler.
        ezVidCap1_.StopCapture();
    } catch (const std::exception&) {
        // Nothing is being captured: a click on the live picture has nothing to stop.
    }
}

void MainWindowLogic::previewAreaChanged()
{
    preview_.followControl();
}

void MainWindowLogic::windowClosing()
{
    // A capture running below us would keep its own loop going after the main loop has been told
    // to quit, whether the close came through OnYield or through the control's own event pump; it
    // is ended so the program can leave (with no capture running this does nothing). Nothing else
    // is stopped, saved or started.
    try {
        ezVidCap1_.StopCapture();
    } catch (const std::exception&) {
        // Leaving regardless.
    }
}

void MainWindowLogic::Label3_Click()
{
    // OK is the only button, so the answer is not read.
    services_.messages.show({creditsText(ezVidCap1_.CaptureLibraryCredit()), kApplicationTitle,
                             MessageIcon::None, MessageButtons::Ok});
}

std::string MainWindowLogic::creditsText(const std::string& captureLibrary)
{
    // The capture library's name sits mid-sentence, and the licence follows in parentheses after
    // the version line.
    return std::string("Quintarn (250 Edition) version ") + kApplicationVersion +
           ": program code by the Quintarn developers, design by the Quintarn design team, capture "
           "control built on " +
           captureLibrary + ".\r\nFree software under the GNU General Public License, version 3 or later (" +
           kApplicationLicence + "), without any warranty.";
}

// --- The capture control's events -----------------------------------------------------------------

void MainWindowLogic::OnStatus(std::int32_t code, const std::string& text)
{
    statusPanel_.showStatus(code, text);
    // The panel is updated first; only this code makes the driver list follow the control's
    // devices.
    if (code == CaptureStatusCode::kDeviceListChanged) {
        driverList_.follow();
    }
}

void MainWindowLogic::OnError(std::int32_t code, const std::string& text)
{
    statusPanel_.showError(code, text);
}

void MainWindowLogic::OnYield()
{
    // Trace: the first call finds depth 0 and runs events at depth 1. Calls nested inside reach
    // depths 2, 3 and 4. A fifth nested call finds 4 and returns, so at most four levels run
    // pending events.
    if (yieldDepth_ >= kMostNestedYields) {
        return;
    }
    // The guard lowers the depth again even when runPendingEvents throws.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } nested(yieldDepth_);
    view_.runPendingEvents();
}

// Frames and stream buffers are ignored here.
void MainWindowLogic::OnFrame(const VideoHeader&) {}

void MainWindowLogic::OnVideoStream(const BufferHeader&) {}

void MainWindowLogic::OnWaveStream(const BufferHeader&) {}

void MainWindowLogic::OnCaptureControl()
{
    // The question is asked outside the failure report; only the proceed or abort call is covered
    // by it.
    const MessageAnswer answer = services_.messages.show(
        {kPreRollQuestion, kApplicationTitle, MessageIcon::None, MessageButtons::OkCancel});
    failures_.runReportingFailure([&] {
        if (answer == MessageAnswer::Ok) {
            ezVidCap1_.ProceedCapture();
        } else {
            ezVidCap1_.AbortCapture();
        }
    });
}

}  // namespace quintarn
