#pragma once

#include "capture/CaptureEvents.h"
#include "engine/TimeLapseEngine.h"
#include "face/ControlTextCell.h"
#include "face/DeviceHandlers.h"
#include "face/DriverList.h"
#include "face/FailureReporter.h"
#include "face/HoverButtons.h"
#include "face/PreviewPlacement.h"
#include "face/StatusPanel.h"
#include "face/WindowServices.h"
#include "face/WindowView.h"
#include "platform/LocaleNumberReader.h"

#include <cstdint>
#include <string>

namespace quintarn {

// The behaviour of the program's one window, whatever toolkit draws it: the start-up, the run
// state in the captions of its labels with the engine behind them, the hover buttons, the device
// controls, the status panel, the credits box and the capture control's events. It talks to its
// window only through the WindowView; the view passes on the window's events (a click on a
// control, a pointer move, a resize, the close) and draws.
//
// Build the view's controls first, then this; call Form_Load() once, which shows the window.
// It takes the capture control's events from construction until it is destroyed.
class MainWindowLogic final : public CaptureEvents {
public:
    // How deeply OnYield may run pending events one inside the other. A busy control raises it
    // over and over; past this depth it returns at once, so the stack cannot grow without bound.
    static constexpr int kMostNestedYields = 4;

    MainWindowLogic(WindowView& view, const LocaleNumberReader& numbers, WindowServices services);
    ~MainWindowLogic() override;
    MainWindowLogic(const MainWindowLogic&) = delete;
    MainWindowLogic& operator=(const MainWindowLogic&) = delete;

    // Start-up: device buttons, show and paint, driver list, status texts, size and settings
    // boxes, "Timer Stopped", all timers off; last the preview area takes its place for the
    // device's size, so the window was built and shown while the control was still starting.
    void Form_Load();
    // The window was resized: lays out the status panel's labels.
    void Form_Resize();
    // The pointer moved over the window's own surface, to x, y in client pixels. The mouse buttons
    // and modifier keys held play no part, so the view passes only the position.
    void Form_MouseMove(float x, float y);
    // The pointer went onto a control that takes its moves itself (a lit button, the live
    // picture, the credits hotspot...): the faces of the other buttons go dark.
    void pointerOverControl(ControlId control);
    // The pointer left the window, or a dialog that the window opened took it: every face goes
    // dark. When the dialog has closed the view tells again where the pointer is.
    void pointerLeftWindow();
    // A user's click on a control, or a user's choice in the driver list: runs that control's
    // handler. A control without one ignores it.
    void controlClicked(ControlId control);
    // A click in the live picture: ends a running capture, as the capture control's own area does.
    void previewClicked();
    // The capture control changed its size by itself (AutoSize after a format change).
    void previewAreaChanged();
    // The window is closing, which ends the program at once: nothing is asked, saved or started.
    void windowClosing();

    // The credits box; the capture library is the one the capture control names.
    void Label3_Click();
    static std::string creditsText(const std::string& captureLibrary);

    // The capture control's events.
    void OnStatus(std::int32_t code, const std::string& text) override;
    void OnError(std::int32_t code, const std::string& text) override;
    void OnYield() override;
    void OnFrame(const VideoHeader& header) override;
    void OnVideoStream(const BufferHeader& header) override;
    void OnWaveStream(const BufferHeader& header) override;
    void OnCaptureControl() override;

    TimeLapseEngine& engine() { return engine_; }
    DriverList& driverList() { return driverList_; }
    DeviceHandlers& deviceHandlers() { return devices_; }
    StatusPanel& statusPanel() { return statusPanel_; }

private:
    WindowView& view_;
    WindowServices services_;
    CaptureControl& ezVidCap1_;

    // The run state is these captions (declared before the engine, which uses them).
    ControlTextCell Label1_;
    ControlTextCell Label2_;
    ControlTextCell Label4_;
    ControlTextCell Label5_;
    ControlTextCell Label6_;
    ControlTextCell Label7_;
    // The record of each run, beside its frames, for the companion.
    RunRecordKeeper runRecord_;
    TimeLapseEngine engine_;

    FailureReporter failures_;
    StatusPanel statusPanel_;
    HoverButtons hoverButtons_;
    PreviewPlacement preview_;
    DriverList driverList_;
    DeviceHandlers devices_;

    int yieldDepth_ = 0;
};

}  // namespace quintarn
