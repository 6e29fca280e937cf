#pragma once

#include "base/win32/UniqueWindow.h"
#include "platform/DocumentOpener.h"
#include "reelkiln/EncodingSettings.h"
#include "reelkiln/ReelkilnView.h"
#include "reelkiln/ReelkilnWindowLogic.h"
#include "reelkiln/win32/Win32DetailsLog.h"
#include "windowparts/win32/GdiHandles.h"
#include "windowparts/win32/Win32KeyboardFocus.h"
#include "windowparts/win32/Win32ToolTips.h"

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <windows.h>

namespace quintarn::reelkiln {

// Reelkiln's small window in plain Win32: a view over ReelkilnWindowLogic, which holds what it
// shows at each step and every rule. Static texts, a progress bar, the saved video's path in a
// read-only box that can be selected, the details log, and the buttons; stacked from the top, the
// shown ones only, with the log taking the height that is left. It passes the clicks, Escape and
// its close on to the logic, and runs what the job's and the opener's threads hand over when a
// posted message of its own arrives.
//
// Build it on the thread that runs its messages (in a COM single-threaded apartment, for the
// shell's opener), then start() and runUntilClosed().
class Win32ReelkilnWindow final : private ReelkilnView {
public:
    // The window, hidden. Throws std::system_error when the system refuses it.
    Win32ReelkilnWindow(
        EncodingSettings settings, DocumentOpener& opener,
        ReelkilnWindowLogic::VideoMaker makeVideo = &ReelkilnWindowLogic::makeVideoWithEncodingJob);
    ~Win32ReelkilnWindow() override;
    Win32ReelkilnWindow(const Win32ReelkilnWindow&) = delete;
    Win32ReelkilnWindow& operator=(const Win32ReelkilnWindow&) = delete;

    // Shows the window in the middle of the screen and starts making the video.
    void start();
    // Runs the thread's messages until the window is closed (or the thread is told to quit). What
    // a handler threw ends the loop and is thrown again here.
    void runUntilClosed();
    bool closed() const { return closed_; }

    ReelkilnWindowLogic& logic() { return *logic_; }
    HWND handle() const { return window_.get(); }
    HWND controlHandle(ReelkilnControl control) const { return handles_[static_cast<std::size_t>(control)]; }
    Win32DetailsLog& details() { return *details_; }
    // The control that a child window's id names.
    static std::optional<ReelkilnControl> controlOfId(int id);

    // The message that asks the window to run what other threads handed over.
    static constexpr UINT kDeliverMessage = WM_APP + 1;

private:
    static constexpr std::size_t kControlCount = static_cast<std::size_t>(ReelkilnControl::CloseButton) + 1;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Runs a handler; what it throws ends the message loop and is kept for runUntilClosed.
    void stopOnFailure(const std::function<void()>& handler);

    // --- The controls and their places (Win32ReelkilnWindowLayout.cpp) ---
    void createControls();
    // Puts the shown controls in their places for the client area's size.
    void layOut();
    // The height of a line of text in the window's font, in pixels.
    int lineHeight() const;
    // The height the control needs at `width` pixels: wrapped text measured in its font.
    int heightOf(ReelkilnControl control, int width) const;
    int buttonWidthOf(ReelkilnControl button) const;
    // The smallest client area that holds every control and a few lines of the log.
    SIZE smallestClientSize() const;
    // The window's outer size for a client area's.
    SIZE outerSizeOf(SIZE client) const;
    HBRUSH colourStatic(HDC dc, HWND control);

    // ReelkilnView.
    void setTitle(const std::string& title) override;
    void setText(ReelkilnControl control, const std::string& text) override;
    void setToolTip(ReelkilnControl control, const std::string& text) override;
    void setShown(ReelkilnControl control, bool shown) override;
    void setEnabled(ReelkilnControl control, bool enabled) override;
    void setProgress(int value, int maximum) override;
    void giveFocus(ReelkilnControl control) override;
    void keepPathsWhole(const std::vector<std::string>& paths) override;
    void appendDetail(const std::string& line) override;
    void clearDetails() override;
    void closeWindow() override;
    void requestDelivery() override;

    UniqueFont font_;
    UniqueFont boldFont_;
    // The window goes last, after the controls inside it.
    UniqueWindow window_;
    std::vector<UniqueWindow> controls_;
    std::unique_ptr<Win32DetailsLog> details_;
    std::unique_ptr<Win32ToolTips> toolTips_;
    std::array<HWND, kControlCount> handles_{};
    Win32KeyboardFocus keyboardFocus_;
    bool closed_ = false;
    std::exception_ptr failure_;
    // Made after the controls it writes to; gone first.
    std::unique_ptr<ReelkilnWindowLogic> logic_;
};

}  // namespace quintarn::reelkiln
