#pragma once

#include "face/ControlId.h"
#include "face/WindowView.h"
#include "platform/TextCell.h"

#include <string>

namespace quintarn {

// A run-state cell that is a control's caption: reading it reads the control, writing it writes
// the control. There is no second copy of the text.
class ControlTextCell final : public TextCell {
public:
    ControlTextCell(WindowView& view, ControlId control) : view_(view), control_(control) {}

    std::string text() const override { return view_.text(control_); }
    void setText(const std::string& text) override { view_.setText(control_, text); }

private:
    WindowView& view_;
    ControlId control_;
};

}  // namespace quintarn
