#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace quintarn::testing {

// Works the modal windows of this thread (message boxes, the save dialogs) as a user would, with
// messages only, from a timer of the thread's message loop, which keeps running inside them.
// Every 20 ms the current step is tried with the foremost dialog: the visible, enabled dialog
// window (class #32770) of this thread, or nullptr when none is open. A step returns true once it
// has done its part; the next step goes on at the next try. A robot that has not finished within
// its limit closes every dialog of the thread with Cancel, so that the test ends, and says so.
class DialogRobot {
public:
    using Step = std::function<bool(HWND dialog)>;

    explicit DialogRobot(std::chrono::milliseconds limit = std::chrono::seconds(20));
    ~DialogRobot();
    DialogRobot(const DialogRobot&) = delete;
    DialogRobot& operator=(const DialogRobot&) = delete;

    DialogRobot& then(Step step);
    bool finished() const { return next_ == steps_.size(); }
    bool timedOut() const { return timedOut_; }
    // Every dialog window the robot saw, in the order it first saw them.
    const std::vector<HWND>& dialogsSeen() const { return seen_; }

    // Whether this process can show windows at all: Wine needs a display (an X server) for them.
    static bool canShowWindows();

    static std::wstring textOf(HWND window);
    static std::wstring controlText(HWND dialog, int controlId);
    // As a click on the button: the dialog handles it once the robot's try has returned.
    static void press(HWND dialog, int buttonId);
    // The texts of a combo box's list.
    static std::vector<std::wstring> comboItems(HWND dialog, int controlId);
    // A user's changes to a dialog's controls, each with the notifications the user's would send,
    // handled before it returns: the entry at `index` chosen in a drop-down list, `text` typed
    // over a field's text a character at a time, a click on a button or check box.
    static void chooseListEntry(HWND dialog, int controlId, int index);
    static void typeInto(HWND dialog, int controlId, const std::wstring& text);
    static void click(HWND dialog, int controlId);
    // Whether the dialog holds an icon control that shows an icon.
    static bool showsIcon(HWND dialog);
    // The file name field of a save dialog, with `name` typed into it.
    static bool typeFileName(HWND dialog, const std::wstring& name);
    // Whether the window is a save dialog (it has the list of file types) rather than a message box.
    static bool isFileDialog(HWND dialog);

private:
    static VOID CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    void tryNextStep();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    bool timedOut_ = false;
    std::vector<HWND> seen_;
    UINT_PTR timer_ = 0;
};

}  // namespace quintarn::testing
