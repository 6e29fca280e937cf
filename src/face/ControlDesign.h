#pragma once

#include "face/ControlId.h"
#include "face/PixelRect.h"

#include <cstdint>
#include <optional>

namespace quintarn {

enum class ControlKind {
    PictureButton,  // borderless, nothing but its lit face; takes no keyboard focus
    Label,
    Hotspot,  // a caption-less transparent label that reacts to a click anywhere in it
    CommandButton,
    CheckBox,
    TextBox,
    DropDownList,  // pick from the list only, no typing
    CaptureArea,   // the capture control's live preview
    Panel,         // a container of other controls
};

// The lit face a picture button shows; the skin paints the unlit one under it.
enum class ButtonFace { None, SaveImage, Start, Stop, Increase, Decrease, VideoFormat, CameraSettings };

enum class HorizontalAlignment { Left, Centre, Right };
enum class VerticalAlignment { Top, Centre };

struct FontFacts {
    const char* family = nullptr;  // null: the toolkit's default font
    int points = 0;
    bool bold = false;
};

// One control of the main window as designed: what it is, where it lies and what it shows before
// any code runs.
struct ControlDesign {
    ControlId id;
    const char* name;
    ControlKind kind;
    // Left, top, width, height in pixels of the container's client area.
    PixelRect place;
    // The panel it lies in; none for the window itself.
    std::optional<ControlId> container = std::nullopt;
    bool shownAtStart = true;
    // Caption of labels, buttons and check boxes, text of text boxes.
    const char* text = "";
    const char* toolTip = "";
    bool tickedAtStart = false;
    FontFacts font = {};
    HorizontalAlignment alignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Centre;
    // An opaque label paints its background; the others let the skin (and the pointer) through.
    bool opaque = false;
    bool wordWrap = false;
    std::optional<std::uint32_t> textColourRgb = std::nullopt;  // 0xRRGGBB; none: the default
    // Place in the keyboard order, from 0; -1 for a control the keyboard never reaches.
    int tabIndex = -1;
    ButtonFace face = ButtonFace::None;
};

}  // namespace quintarn
