#pragma once

class QDialog;

namespace quintarn {

// Sizes the device dialogs: to what their content asks for, and wide enough that a window
// manager's title bar shows the whole title ("Video Format - Test Pattern") beside its buttons.
class DialogSizing {
public:
    // Room a title bar takes besides the title, in pixels: the window's icon and its three
    // buttons, with the gaps between them.
    static constexpr int kTitleBarExtras = 170;
    // The tallest a dialog's scrolled list of controls grows before it scrolls, in pixels.
    static constexpr int kTallestControlList = 520;

    // Call once the dialog's title and content are set.
    static void fitContentAndTitle(QDialog& dialog);
    // The width the dialog's title needs in a title bar, in pixels.
    static int titleBarWidth(const QDialog& dialog);
};

}  // namespace quintarn
