#pragma once

#include "platform/DocumentOpener.h"
#include "reelkiln/ProgressWindow.h"

#include <mutex>
#include <windows.h>

namespace quintarn::reelkiln {

// Reelkiln's Win32 window (Win32ReelkilnWindow) as the program sees it, on the thread that calls
// run(), in a COM single-threaded apartment for the shell's opener.
class Win32ProgressWindow : public ProgressWindow {
public:
    explicit Win32ProgressWindow(DocumentOpener& opener) : opener_(opener) {}

    // A desktop is there to show windows on: always on Windows, under Wine only with a display.
    bool canShow() const override;
    int run(const EncodingSettings& settings) override;
    // Closes the window as its close button does; a close asked for before the window is made
    // closes it as soon as it is.
    void closeFromAnyThread() override;

private:
    DocumentOpener& opener_;
    // The window a close request reaches, guarded so that it never reaches a window that is gone.
    std::mutex mutex_;
    HWND shown_ = nullptr;
    bool closeAsked_ = false;
};

}  // namespace quintarn::reelkiln
