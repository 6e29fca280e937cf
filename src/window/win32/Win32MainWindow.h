#pragma once

#include "adapters/win32/Win32LocaleNumberReader.h"
#include "base/win32/UniqueWindow.h"
#include "face/MainWindowControls.h"
#include "face/MainWindowLogic.h"
#include "face/WindowServices.h"
#include "face/WindowView.h"
#include "window/win32/Win32ControlFonts.h"
#include "window/win32/Win32PreviewArea.h"
#include "window/win32/Win32Skin.h"
#include "windowparts/win32/Win32KeyboardFocus.h"
#include "windowparts/win32/Win32ToolTips.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace quintarn {

// The program's one window on Win32: a fixed 800 x 600 client area covered by the skin, with the
// controls of MainWindowControls made as child windows: owner-drawn labels and picture buttons
// over the skin, check boxes, push buttons, edit boxes and a drop-down list below the client area
// that only the keyboard reaches. It is a view: it draws, passes the window's and its controls'
// events on to MainWindowLogic, which holds every rule, and does what the logic asks of it through
// the WindowView.
//
// Build it on the thread that runs its messages, then call Form_Load(), which shows it, and
// runUntilClosed(). Closing it ends the message loop: nothing is asked, saved or stopped on the
// way, and the companion program is not started.
class Win32MainWindow final : public WindowView {
public:
    // Throws std::system_error or std::runtime_error when the system refuses the window.
    explicit Win32MainWindow(WindowServices services);
    ~Win32MainWindow() override;
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;

    // Start-up (MainWindowLogic::Form_Load); shows the window.
    void Form_Load() { logic_->Form_Load(); }
    // Runs the thread's messages until the window is closed; the exit code of the loop. What a
    // handler threw ends the loop and is thrown again here.
    int runUntilClosed();

    MainWindowLogic& logic() { return *logic_; }
    TimeLapseEngine& engine() { return logic_->engine(); }
    Win32PreviewArea& previewArea() { return *previewArea_; }
    HWND handle() const { return window_.get(); }
    HWND controlHandle(ControlId control) const { return handles_[static_cast<std::size_t>(control)]; }
    // The control that a child window's id names.
    static std::optional<ControlId> controlOfId(int id);

    // WindowView.
    std::string text(ControlId control) const override;
    void setText(ControlId control, const std::string& text) override;
    void repaintNow(ControlId control) override;
    bool isShown(ControlId control) const override;
    void setShown(ControlId control, bool shown) override;
    void setEnabled(ControlId control, bool enabled) override;
    bool isTicked(ControlId checkBox) const override;
    void setTicked(ControlId checkBox, bool ticked) override;
    int listCount(ControlId list) const override;
    std::string listEntry(ControlId list, int index) const override;
    void addListEntry(ControlId list, const std::string& text) override;
    void setListEntry(ControlId list, int index, const std::string& text) override;
    void clearList(ControlId list) override;
    int listSelection(ControlId list) const override;
    void setListSelection(ControlId list, int index) override;
    PixelRect place(ControlId control) const override;
    void setPlace(ControlId control, const PixelRect& place) override;
    PixelSize clientSize() const override;
    void placePreview(const PixelRect& area, const PreviewDrawing& drawing) override;
    void showCentredAndPaint() override;
    WindowHandle nativeWindowHandle() override;
    void runPendingEvents() override;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs a handler; what it throws ends the message loop and is kept for runUntilClosed.
    void stopOnFailure(const std::function<void()>& handler);
    void paint();
    // Tells the logic where the pointer is now (the window's surface, one of its controls or
    // elsewhere), found from its place on the screen: when it left the window or a child of it,
    // and after a dialog.
    void passPointerPlace();

    // --- The controls (Win32MainWindowControls.cpp) ---
    void createControls();
    HWND createControl(const ControlDesign& control);
    void controlCommand(ControlId control, int notification);
    void drawControl(const DRAWITEMSTRUCT& item);
    void drawLabel(const ControlDesign& control, const DRAWITEMSTRUCT& item);
    // Paints the window's face behind a child window into the child's device context.
    void paintBackdrop(HDC dc, HWND child) const;
    HWND controlOfKind(ControlId control, ControlKind kind) const;

    CaptureControl& ezVidCap1_;
    Win32LocaleNumberReader numbers_;
    Win32Skin skin_;
    Win32ControlFonts fonts_;
    // The window goes last, after the controls inside it.
    UniqueWindow window_;
    std::unique_ptr<Win32ToolTips> toolTips_;
    std::vector<UniqueWindow> controls_;
    std::unique_ptr<Win32PreviewArea> previewArea_;
    std::array<HWND, kControlCount> handles_{};
    Win32KeyboardFocus keyboardFocus_;
    bool laidOut_ = false;
    std::exception_ptr failure_;
    std::unique_ptr<MainWindowLogic> logic_;
};

}  // namespace quintarn
