/*
 * Drives the modal dialogs of the calling thread from a thread timer. The constructor registers
 * the robot in a thread-local slot and starts a 20 ms timer with no window, so its WM_TIMER
 * reaches onTimer through whichever message loop is running, including a message box's modal loop.
 * Each tick, tryNextStep finds the dialog, records it, checks the deadline and runs the current
 * step. The static helpers act on controls with window messages, posted or sent as a user's input
 * would be.
 */
#include "DialogRobot.h"

#include "base/win32/UniqueWindow.h"

#include <algorithm>
#include <stdexcept>
#include <windows.h>
// The Win32 headers below build on windows.h.
#include <dlgs.h>

namespace quintarn::testing {

namespace {

// The robot whose timer runs on this thread; one at a time.
thread_local DialogRobot* currentRobot = nullptr;

// Returns the first visible, enabled window of class #32770 that EnumThreadWindows reports for
// this thread, or nullptr. The buffer holds 15 characters and a NUL, so longer class names are
// cut, and a cut name cannot equal the six-character #32770.
HWND foremostDialog()
{
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            wchar_t className[16] = {};
            ::GetClassNameW(window, className, 16);
            if (std::wstring(className) == L"#32770" && ::IsWindowVisible(window) &&
                ::IsWindowEnabled(window)) {
                *reinterpret_cast<HWND*>(result) = window;
                // FALSE stops the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

DialogRobot::DialogRobot(std::chrono::milliseconds limit)
    : deadline_(std::chrono::steady_clock::now() + limit)
{
    // Checked before the timer starts, so a refused second robot leaves the first one's
    // registration and timer untouched.
    if (currentRobot != nullptr) {
        throw std::logic_error("One dialog robot at a time");
    }
    // With a null window, SetTimer picks the id itself and returns it, with 0 meaning failure. The
    // callback runs on this thread whenever its loop dispatches the WM_TIMER.
    timer_ = ::SetTimer(nullptr, 0, 20, &DialogRobot::onTimer);
    if (timer_ == 0) {
        throw std::runtime_error("Cannot start the dialog robot's timer");
    }
    currentRobot = this;
}

DialogRobot::~DialogRobot()
{
    ::KillTimer(nullptr, timer_);
    // Frees the slot so that a later robot can be built on this thread.
    currentRobot = nullptr;
}

DialogRobot& DialogRobot::then(Step step)
{
    steps_.push_back(std::move(step));
    return *this;
}

VOID CALLBACK DialogRobot::onTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // The callback is static, so the thread-local slot is its only way to reach the robot.
    if (currentRobot != nullptr) {
        currentRobot->tryNextStep();
    }
}

void DialogRobot::tryNextStep()
{
    const HWND dialog = foremostDialog();
    // The dialog is recorded before the deadline check, so dialogs met after a timeout are listed
    // too.
    if (dialog != nullptr && std::find(seen_.begin(), seen_.end(), dialog) == seen_.end()) {
        seen_.push_back(dialog);
    }
    // A finished robot never times out, however late it is. Once set, timedOut_ stays set.
    if (!timedOut_ && !finished() && std::chrono::steady_clock::now() > deadline_) {
        timedOut_ = true;
    }
    // After the deadline, every tick cancels whatever dialog it finds, so nested dialogs close one
    // per tick, and no further step runs.
    if (timedOut_) {
        if (dialog != nullptr) {
            press(dialog, IDCANCEL);
        }
        return;
    }
    // finished() keeps next_ inside steps_. A step also runs with a null dialog, which lets it
    // wait for one, and it stays current until it returns true.
    if (!finished() && steps_[next_](dialog)) {
        ++next_;
    }
}

bool DialogRobot::canShowWindows()
{
    const UniqueWindow probe(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                               ::GetModuleHandleW(nullptr), nullptr));
    return probe != nullptr;
}

std::wstring DialogRobot::textOf(HWND window)
{
    // The buffer is one longer than the text, for the NUL. The resize keeps only what was copied:
    // for "OK" the buffer of 3 becomes 2, and an empty text gives an empty string.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring DialogRobot::controlText(HWND dialog, int controlId)
{
    const HWND control = ::GetDlgItem(dialog, controlId);
    return control != nullptr ? textOf(control) : std::wstring();
}

void DialogRobot::press(HWND dialog, int buttonId)
{
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, buttonId)));
}

std::vector<std::wstring> DialogRobot::comboItems(HWND dialog, int controlId)
{
    std::vector<std::wstring> items;
    const HWND combo = ::GetDlgItem(dialog, controlId);
    // A missing combo counts as empty. CB_ERR (-1) from CB_GETCOUNT also leaves the loop unrun.
    const auto count = combo != nullptr ? ::SendMessageW(combo, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
        // Sized as in textOf: the length plus one, then cut to the count CB_GETLBTEXT reports.
        std::wstring item(static_cast<std::size_t>(::SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        item.resize(static_cast<std::size_t>(
            ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        items.push_back(item);
    }
    return items;
}

void DialogRobot::chooseListEntry(HWND dialog, int controlId, int index)
{
    // CB_SETCURSEL alone sends no CBN_SELCHANGE, so one is sent to the dialog by hand, as a user's
    // choice would produce.
    const HWND list = ::GetDlgItem(dialog, controlId);
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(controlId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

void DialogRobot::typeInto(HWND dialog, int controlId, const std::wstring& text)
{
    // Each character goes as its own WM_CHAR, so the field reacts to each one as it does to
    // typing.
    const HWND field = ::GetDlgItem(dialog, controlId);
    ::SendMessageW(field, EM_SETSEL, 0, -1);
    ::SendMessageW(field, WM_CHAR, VK_BACK, 0);  // the selection goes
    for (const wchar_t character : text) {
        ::SendMessageW(field, WM_CHAR, character, 0);
    }
}

// BM_CLICK makes the button act as if clicked with the mouse, so it notifies its dialog.
void DialogRobot::click(HWND dialog, int controlId)
{
    ::SendMessageW(::GetDlgItem(dialog, controlId), BM_CLICK, 0, 0);
}

bool DialogRobot::showsIcon(HWND dialog)
{
    // Every child is checked, and a match only sets the flag while the enumeration goes on.
    bool shown = false;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM result) -> BOOL {
            wchar_t className[16] = {};
            ::GetClassNameW(child, className, 16);
            const auto style = static_cast<DWORD>(::GetWindowLongW(child, GWL_STYLE));
            if (std::wstring(className) == L"Static" && (style & SS_TYPEMASK) == SS_ICON &&
                ::IsWindowVisible(child) && ::SendMessageW(child, STM_GETICON, 0, 0) != 0) {
                *reinterpret_cast<bool*>(result) = true;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

bool DialogRobot::typeFileName(HWND dialog, const std::wstring& name)
{
    // The Explorer-style dialog's name field is a combo box (cmb13), the older one's an edit (edt1).
    HWND field = ::GetDlgItem(dialog, cmb13);
    // Falls back to the older dialog's edit field.
    if (field == nullptr) {
        field = ::GetDlgItem(dialog, edt1);
    }
    // False when neither field exists or SetWindowTextW fails.
    return field != nullptr && ::SetWindowTextW(field, name.c_str());
}

bool DialogRobot::isFileDialog(HWND dialog)
{
    return ::GetDlgItem(dialog, cmb1) != nullptr;
}

}  // namespace quintarn::testing
