#pragma once

#include "platform/MessageBoxPort.h"

namespace quintarn {

// Message boxes as QMessageBox, modal and owned by the active window (none when no window of
// ours is active). Escape and the close button answer Cancel, even in a box with OK alone.
class QtMessageBox final : public MessageBoxPort {
public:
    MessageAnswer show(const MessageBoxRequest& request) override;
};

}  // namespace quintarn
