#pragma once

#include "platform/MessageBoxPort.h"

namespace quintarn {

// The system's message box (MessageBoxW), modal to the thread's active window, or to all of the
// thread's windows when none is active. Timers and other window messages go on while it is open.
//
// The answer is Ok only for the OK button. A box with OK and Cancel answers Cancel for Cancel,
// Escape and the close button, as the port promises; a box with OK alone is closed by Escape and
// the close button as if OK were pressed (Windows reports IDOK), which no caller tells apart. A
// box that cannot be shown at all (no desktop to show it on) answers Cancel.
class Win32MessageBox final : public MessageBoxPort {
public:
    MessageAnswer show(const MessageBoxRequest& request) override;
};

}  // namespace quintarn
