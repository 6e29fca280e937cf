#pragma once

#include "face/ControlDesign.h"
#include "face/ControlId.h"
#include "face/PixelRect.h"

#include <array>
#include <span>
#include <vector>

namespace quintarn {

// The main window as designed: its client size, where the live picture may show, and every
// control with its kind, place, caption, font, visibility and keyboard order. Views build their
// controls from this table; nothing else holds these facts.
class MainWindowControls {
public:
    static constexpr PixelSize kClientSize{800, 600};
    // Where the live picture may show, in client pixels: the capture control's place and size in
    // the window's layout, inside the skin's dark field.
    static constexpr PixelRect kPictureField{149, 110, 640, 480};
    // The picture buttons that light up under the pointer, in the order in which the pointer-move
    // handler treats them.
    static constexpr std::array<ControlId, 7> kHoverButtons{
        ControlId::cmdSaveDIB, ControlId::Command1,     ControlId::Command2,    ControlId::Command3,
        ControlId::Command4,   ControlId::cmdFormatDlg, ControlId::cmdSourceDlg};

    // Every control in the order in which the window makes them: those the keyboard reaches come
    // first, so the focus chain starts with them, and each later control lies above the earlier
    // ones.
    static std::span<const ControlDesign> all();
    static const ControlDesign& of(ControlId id);
    // The controls that take the keyboard focus, in their keyboard order.
    static std::vector<ControlId> tabOrder();
};

}  // namespace quintarn
