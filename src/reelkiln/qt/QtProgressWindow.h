#pragma once

#include "platform/DocumentOpener.h"
#include "reelkiln/ProgressWindow.h"

#include <mutex>

class QWidget;

namespace quintarn::reelkiln {

// The Qt window (ReelkilnWindow) in its own QApplication, which takes the program's arguments.
class QtProgressWindow : public ProgressWindow {
public:
    // `argc` and `argv` must outlive the object, as QApplication requires.
    QtProgressWindow(int& argc, char** argv, DocumentOpener& opener);

    // A display is there when the environment names one (X11, Wayland, or a Qt platform).
    bool canShow() const override;
    int run(const EncodingSettings& settings) override;
    // Closes the window as its close button does; a close asked for before the window is made
    // closes it as soon as it is.
    void closeFromAnyThread() override;

private:
    int& argc_;
    char** argv_;
    DocumentOpener& opener_;
    // The window a close request reaches, guarded so that it never reaches a window that is gone.
    std::mutex mutex_;
    QWidget* shown_ = nullptr;
    bool closeAsked_ = false;
};

}  // namespace quintarn::reelkiln
