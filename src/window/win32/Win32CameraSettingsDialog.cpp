/*
 * Shows one editor row for each of a camera's controls, held by `CameraSettingsSession`, inside a
 * child panel dialog that sits in the outer dialog above the alert line and the Restore Defaults,
 * OK and Cancel buttons. Both templates are sized from one layout measured in the constructor;
 * `layout_` and `title_` are declared before `template_`, so they are ready when it is built. The
 * panel's own procedure routes its notifications to `listCommand` and `sliderMoved`, which hand
 * user changes to the session and then call `show` to redraw every row from the session. `show`
 * raises `showing_` while it writes controls, so the notifications its own writes cause are
 * ignored. Cancel puts back the values found on opening.
 */
#include "window/win32/Win32CameraSettingsDialog.h"

#include "base/win32/Utf16Text.h"
#include "base/win32/WindowsErrorCategory.h"
#include "capture/DeviceDialogTexts.h"
#include "capture/TypedWholeNumber.h"
#include "window/win32/Win32DialogItems.h"

#include <algorithm>
#include <climits>
#include <commctrl.h>
#include <system_error>
#include <vector>

namespace quintarn {

namespace {

// Dialog units.
constexpr short kMargin = 7;
constexpr short kGap = 4;
constexpr short kRowHeight = 17;
constexpr short kSliderWidth = 110;
constexpr short kNumberWidth = 44;  // with its arrows
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kAlertHeight = 18;     // two lines
constexpr short kScrollBarWidth = 12;  // a little more than the system's bar at any scaling
constexpr short kNarrowestLabel = 60;
constexpr short kWidestLabel = 170;
// The list shows whole up to this height and scrolls past it (about 520 pixels at 96 dpi).
constexpr short kTallestList = 320;

constexpr int kFirstRowId = 100;
constexpr int kIdsPerRow = 4;

using Editor = ControlEditorState::Editor;

}  // namespace

// Each row takes four consecutive ids starting at 100, one for each `Part`. For example, row 2's
// arrows are 100 + 2 × 4 + 2 = 110, and row 0 uses 100 to 103.
int Win32CameraSettingsDialog::idOf(std::size_t row, Part part)
{
    return kFirstRowId + static_cast<int>(row) * kIdsPerRow + static_cast<int>(part);
}

Win32CameraSettingsDialog::Win32CameraSettingsDialog(const std::string& deviceName,
                                                     DeviceControlSet& controls,
                                                     const Win32DialogMeasure& measure)
    : session_(controls), title_(utf16FromUtf8ForDisplay(DeviceDialogTexts::sourceTitle(deviceName))),
      layout_(measureLayout(measure)), template_(dialogTemplate(measure))
{
    showAlertsIn(kAlertId);
}

Win32CameraSettingsDialog::Layout
Win32CameraSettingsDialog::measureLayout(const Win32DialogMeasure& measure) const
{
    Layout layout = {};
    // The label column starts at 60 units, and the editor column starts at the slider, a gap and
    // the number field: 110 + 4 + 44 = 158.
    layout.labelWidth = kNarrowestLabel;
    layout.editorWidth = kSliderWidth + kGap + kNumberWidth;
    for (const ControlEditorState& editor : session_.editors()) {
        const short nameWidth = measure.textWidth(utf16FromUtf8ForDisplay(editor.name));
        // A push button shows its name on itself, so its name widens the editor column rather than
        // the label column.
        if (editor.editor == Editor::PushButton) {
            layout.editorWidth = std::max<short>(layout.editorWidth, nameWidth + 2 * kGap + 6);
        } else {
            layout.labelWidth = std::max(layout.labelWidth, nameWidth);
        }
        for (const std::string& label : editor.listLabels) {
            // Room for the list's arrow beside the widest entry.
            layout.editorWidth =
                std::max<short>(layout.editorWidth, measure.textWidth(utf16FromUtf8ForDisplay(label)) + 16);
        }
    }
    // Only the label column is capped at 170. The editor column grows to fit whatever it holds.
    layout.labelWidth = std::min(layout.labelWidth, kWidestLabel);
    // Each row is 17 units, plus a gap. For example, 18 controls give 310 units and fit, while 19
    // give 327, which exceeds 320, so the panel scrolls and shows 320 of them.
    layout.contentHeight =
        static_cast<short>(kRowHeight * static_cast<int>(session_.editors().size()) + kGap);
    layout.scrolls = layout.contentHeight > kTallestList;
    layout.visibleHeight = std::min(layout.contentHeight, kTallestList);
    return layout;
}

Win32DialogTemplate Win32CameraSettingsDialog::dialogTemplate(const Win32DialogMeasure& measure) const
{
    const std::wstring restoreDefaults = utf16FromUtf8ForDisplay(DeviceDialogTexts::kRestoreDefaults);
    // Restore Defaults is at least one button wide, or its text plus 12 units.
    const short restoreWidth = std::max<short>(kButtonWidth, measure.textWidth(restoreDefaults) + 12);
    // When the panel scrolls, 12 units are reserved for its scroll bar. The bar itself is added in
    // pixels in `onInit`.
    const short listWidth = static_cast<short>(layout_.labelWidth + kGap + layout_.editorWidth + kGap +
                                               (layout_.scrolls ? kScrollBarWidth : 0));
    const short buttonsWidth = static_cast<short>(restoreWidth + 3 * kGap + 2 * kButtonWidth + kGap);
    const short width =
        std::max({static_cast<short>(2 * kMargin + listWidth), static_cast<short>(2 * kMargin + buttonsWidth),
                  measure.titleWidth(title_)});
    // The alert line sits under the panel's visible height. For example, with 320 visible, it is
    // at 7 + 320 + 4 = 331, the buttons at 331 + 18 + 4 = 353, and the dialog is 374 units tall.
    const short alertTop = static_cast<short>(kMargin + layout_.visibleHeight + kGap);
    const short buttonsTop = static_cast<short>(alertTop + kAlertHeight + kGap);
    Win32DialogTemplate dialog(title_, width, static_cast<short>(buttonsTop + kButtonHeight + kMargin));
    dialog.addMessage(kAlertId, kMargin, alertTop, static_cast<short>(width - 2 * kMargin), kAlertHeight);
    dialog.addButton(restoreDefaults, kRestoreDefaultsId, kMargin, buttonsTop, restoreWidth);
    const short cancelLeft = static_cast<short>(width - kMargin - kButtonWidth);
    dialog.addButton(L"OK", IDOK, static_cast<short>(cancelLeft - kGap - kButtonWidth), buttonsTop,
                     kButtonWidth, true);
    dialog.addButton(L"Cancel", IDCANCEL, cancelLeft, buttonsTop, kButtonWidth);
    return dialog;
}

Win32DialogTemplate Win32CameraSettingsDialog::listTemplate() const
{
    const short editorLeft = static_cast<short>(layout_.labelWidth + kGap);
    // The panel is as tall as all its rows, even when it scrolls, and its width leaves out the
    // scroll bar.
    Win32DialogTemplate list(L"", static_cast<short>(editorLeft + layout_.editorWidth + kGap),
                             layout_.contentHeight, Win32DialogTemplate::Kind::ChildPanel, layout_.scrolls);
    // Starting at half a gap splits the extra 4 units of content height above and below the rows.
    short top = kGap / 2;
    for (std::size_t row = 0; row < session_.editors().size(); ++row, top += kRowHeight) {
        const ControlEditorState& editor = session_.editors()[row];
        const std::wstring name = utf16FromUtf8ForDisplay(editor.name);
        const int editorId = idOf(row, Part::Editor);
        switch (editor.editor) {
        case Editor::SliderAndNumber:
            list.addLabel(name, 0, top, layout_.labelWidth, idOf(row, Part::Label));
            // The slider takes no Tab stop: the number field beside it is the keyboard's way in.
            list.addSlider(editorId, editorLeft, top,
                           static_cast<short>(layout_.editorWidth - kGap - kNumberWidth), false);
            // Whether the control's minimum is below zero is passed to the number field.
            list.addNumberField(idOf(row, Part::NumberField),
                                static_cast<short>(editorLeft + layout_.editorWidth - kNumberWidth), top,
                                kNumberWidth, editor.minimum < 0);
            list.addNumberArrows(idOf(row, Part::NumberArrows));
            break;
        case Editor::CheckBox:
            list.addLabel(name, 0, top, layout_.labelWidth, idOf(row, Part::Label));
            // The check box has no text of its own and is 12 units wide, because its name is the
            // label to its left.
            list.addCheckBox(L"", editorId, editorLeft, top, 12);
            break;
        case Editor::List:
            list.addLabel(name, 0, top, layout_.labelWidth, idOf(row, Part::Label));
            list.addDropDownList(editorId, editorLeft, top, layout_.editorWidth,
                                 static_cast<int>(editor.listLabels.size()));
            break;
        case Editor::PushButton:
            // `BS_NOTIFY` makes the button send `BN_SETFOCUS`, which `listCommand` uses to scroll
            // a button that takes the focus into sight.
            list.add({L"BUTTON", name, editorId, BS_PUSHBUTTON | BS_NOTIFY | WS_TABSTOP, editorLeft, top,
                      layout_.editorWidth, kButtonHeight});
            break;
        }
    }
    return list;
}

void Win32CameraSettingsDialog::run(HWND owner)
{
    // The result is not needed, because every change is already applied to the device, and Cancel
    // undoes them through `onCancel`.
    runModal(owner, template_);
}

bool Win32CameraSettingsDialog::onInit()
{
    // The panel is built here and not in the constructor because it needs the outer dialog's
    // window as its parent.
    const std::vector<WORD> listBytes = listTemplate().build();
    // `this` is passed as the creation parameter, and it reaches `listProcedure` in
    // `WM_INITDIALOG`.
    list_ = ::CreateDialogIndirectParamW(
        ::GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(listBytes.data()), dialog(),
        &Win32CameraSettingsDialog::listProcedure, reinterpret_cast<LPARAM>(this));
    if (list_ == nullptr) {
        throw std::system_error(lastWindowsError(), "the list of the camera's controls cannot be made");
    }
    ::SetWindowLongPtrW(list_, GWLP_ID, kListId);
    // The panel's place is given in dialog units and converted to pixels with the outer dialog's
    // font. Only the bottom edge of `content` and `row` is used, as the content height and row
    // height in pixels.
    RECT place = {kMargin, kMargin, kMargin + layout_.labelWidth + kGap + layout_.editorWidth + kGap,
                  kMargin + layout_.visibleHeight};
    RECT content = {0, 0, 0, layout_.contentHeight};
    RECT row = {0, 0, 0, kRowHeight};
    ::MapDialogRect(dialog(), &place);
    ::MapDialogRect(dialog(), &content);
    ::MapDialogRect(dialog(), &row);
    // The scroll bar's width is the system's, in pixels, and it is added to the panel's width.
    const int scrollBar = layout_.scrolls ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    // First in the dialog's tab order, before the buttons under it.
    ::SetWindowPos(list_, HWND_TOP, place.left, place.top, place.right - place.left + scrollBar,
                   place.bottom - place.top, 0);
    // The scroller gets the full content height and one row's height in pixels.
    if (layout_.scrolls) {
        scroller_.attach(list_, content.bottom, row.bottom);
    }
    addRangeTips();
    // The panel must exist before `show` writes its controls.
    show();
    ::SetFocus(::GetNextDlgTabItem(dialog(), nullptr, FALSE));
    // The focus is placed on the first control in the tab order just above, so false is returned.
    return false;
}

void Win32CameraSettingsDialog::addRangeTips()
{
    // Owned by the dialog, which the system destroys with it.
    tips_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog(), nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
    if (tips_ == nullptr) {
        return;  // the range shows on the slider; a tip is a convenience
    }
    // Only slider-and-number rows get a tip, and it is attached to their number field.
    for (std::size_t row = 0; row < session_.editors().size(); ++row) {
        const ControlEditorState& editor = session_.editors()[row];
        if (editor.editor != Editor::SliderAndNumber) {
            continue;
        }
        std::wstring hint = utf16FromUtf8ForDisplay(editor.rangeHint);
        TTTOOLINFOW tool = {};
        tool.cbSize = sizeof tool;
        // With `TTF_IDISHWND`, `uId` is the field's window handle. With `TTF_SUBCLASS`, the tip
        // watches that window's mouse messages itself.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = list_;
        tool.uId = reinterpret_cast<UINT_PTR>(::GetDlgItem(list_, idOf(row, Part::NumberField)));
        tool.lpszText = hint.data();  // copied by the tip control
        ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Win32CameraSettingsDialog::onCommand(int id, int notification, HWND)
{
    // OK and Cancel are left to the base class. Restore Defaults resets the device and redraws
    // every row.
    if (id == kRestoreDefaultsId && notification == BN_CLICKED) {
        session_.restoreDefaults();
        show();
    }
}

void Win32CameraSettingsDialog::onCancel()
{
    session_.restoreOpened();
}

INT_PTR CALLBACK Win32CameraSettingsDialog::listProcedure(HWND list, UINT message, WPARAM wParam,
                                                          LPARAM lParam)
{
    // The pointer is stored on the panel's first `WM_INITDIALOG`. Messages before it find no
    // pointer and return false for default handling.
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(list, DWLP_USER, lParam);
        return FALSE;  // the dialog gives the focus
    }
    auto* self = reinterpret_cast<Win32CameraSettingsDialog*>(::GetWindowLongPtrW(list, DWLP_USER));
    if (self == nullptr) {
        return FALSE;
    }
    bool handled = false;
    // Returning TRUE tells the dialog manager the message was handled.
    self->guarded([&] { handled = self->handleListMessage(message, wParam, lParam); });
    return handled ? TRUE : FALSE;
}

bool Win32CameraSettingsDialog::handleListMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        listCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return true;
    case WM_HSCROLL:
        // A slider's `WM_HSCROLL` carries the slider's handle in `lParam`, while a zero `lParam`
        // comes from a window scroll bar rather than a slider.
        if (lParam != 0) {
            sliderMoved(reinterpret_cast<HWND>(lParam));
        }
        return true;
    default:
        // Every other message goes to the scroller, but only when the panel scrolls.
        return layout_.scrolls && scroller_.handle(message, wParam, lParam);
    }
}

void Win32CameraSettingsDialog::listCommand(int id, int notification, HWND control)
{
    // The id maps back to its row and part. For example, id 105 gives offset 5, which is row 1,
    // part 1 (the number field). Ids outside the rows are ignored.
    const int offset = id - kFirstRowId;
    if (offset < 0 || offset / kIdsPerRow >= static_cast<int>(session_.editors().size())) {
        return;
    }
    // Focus notifications only scroll the control into sight, even while `show` is writing.
    if (notification == EN_SETFOCUS || notification == CBN_SETFOCUS || notification == BN_SETFOCUS) {
        if (layout_.scrolls) {
            scroller_.bringIntoSight(control);
        }
        return;
    }
    if (showing_) {
        return;  // the dialog's own update of the control, no user's change
    }
    const ControlEditorState& editor = session_.editors()[static_cast<std::size_t>(offset / kIdsPerRow)];
    const auto part = static_cast<Part>(offset % kIdsPerRow);
    if (part == Part::NumberField && notification == EN_CHANGE) {
        // Typed, or written by the arrows. A value not yet whole or within the range waits.
        if (session_.typeNumber(editor.id, Win32DialogItems::text(list_, id))) {
            show();
        }
    } else if (part == Part::NumberField && notification == EN_KILLFOCUS) {
        show();  // what was left half-typed gives way to the device's value
    } else if (part == Part::Editor && notification == BN_CLICKED && editor.editor == Editor::CheckBox) {
        session_.setTicked(editor.id, Win32DialogItems::isTicked(list_, id));
        show();
    } else if (part == Part::Editor && notification == BN_CLICKED && editor.editor == Editor::PushButton) {
        session_.press(editor.id);
        show();
    } else if (part == Part::Editor && notification == CBN_SELCHANGE) {
        session_.chooseListEntry(editor.id, Win32DialogItems::listChoice(list_, id));
        show();
    }
}

// The slider's id is its row's Editor id, so the same division finds its row.
void Win32CameraSettingsDialog::sliderMoved(HWND slider)
{
    const int offset = ::GetDlgCtrlID(slider) - kFirstRowId;
    if (showing_ || offset < 0 || offset / kIdsPerRow >= static_cast<int>(session_.editors().size())) {
        return;
    }
    const ControlEditorState& editor = session_.editors()[static_cast<std::size_t>(offset / kIdsPerRow)];
    const int value = Win32DialogItems::sliderValue(list_, ::GetDlgCtrlID(slider));
    // A slider sends several `WM_HSCROLL` messages for one move, for example while dragging and
    // when the drag ends. Comparing with the shown value applies each new position only once.
    if (value != editor.value) {
        session_.apply(editor.id, value);
        show();
    }
}

void Win32CameraSettingsDialog::show()
{
    // Every control write below sends notifications, and `showing_` makes `listCommand` and
    // `sliderMoved` ignore them.
    showing_ = true;
    for (std::size_t row = 0; row < session_.editors().size(); ++row) {
        const ControlEditorState& editor = session_.editors()[row];
        const int editorId = idOf(row, Part::Editor);
        // Enabling is set on the Editor id for every kind of row. Slider rows also enable their
        // field and arrows to match.
        Win32DialogItems::setEnabled(list_, editorId, editor.enabled);
        switch (editor.editor) {
        case Editor::SliderAndNumber: {
            const int fieldId = idOf(row, Part::NumberField);
            Win32DialogItems::setEnabled(list_, fieldId, editor.enabled);
            Win32DialogItems::setEnabled(list_, idOf(row, Part::NumberArrows), editor.enabled);
            Win32DialogItems::setSlider(list_, editorId, editor.minimum, editor.maximum, editor.step,
                                        editor.value);
            Win32DialogItems::setNumberArrows(list_, idOf(row, Part::NumberArrows), editor.minimum,
                                              editor.maximum, editor.step);
            // Rewritten only when it says another number: rewriting moves the caret of one being typed.
            if (TypedWholeNumber::read(Win32DialogItems::text(list_, fieldId), INT32_MIN, INT32_MAX) !=
                editor.value) {
                Win32DialogItems::setText(list_, fieldId, std::to_string(editor.value));
            }
            break;
        }
        case Editor::CheckBox:
            Win32DialogItems::setTicked(list_, editorId, editor.ticked);
            break;
        case Editor::List:
            // A list is refilled only when the session reports that its entries changed; otherwise
            // only its selection is set.
            if (editor.listChanged) {
                Win32DialogItems::fillList(list_, editorId, editor.listLabels, editor.listIndex);
            } else {
                Win32DialogItems::chooseListEntry(list_, editorId, editor.listIndex);
            }
            break;
        case Editor::PushButton:
            break;
        }
    }
    // An empty error text from the session clears the alert line.
    Win32DialogItems::setText(dialog(), kAlertId, session_.errorText());
    showing_ = false;
}

}  // namespace quintarn
