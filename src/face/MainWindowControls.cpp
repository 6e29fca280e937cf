#include "face/MainWindowControls.h"

#include <algorithm>

namespace quintarn {

namespace {

// Arial 9 pt bold: the captions on the face take the widths the skin was drawn for.
constexpr FontFacts kFaceFont{"Arial", 9, true};
// The status panel's design font.
constexpr FontFacts kStatusFont{"Arial Unicode MS", 9, false};
constexpr std::uint32_t kRed = 0xFF0000;

using enum ControlId;
using enum ControlKind;

// The controls below the client area (top 601 or more) are never seen, whatever their visibility;
// the keyboard reaches the shown and enabled ones.
constexpr ControlDesign kControls[] = {
    {.id = cmdCapture,
     .name = "cmdCapture",
     .kind = CommandButton,
     .place = {167, 620, 82, 78},
     .shownAtStart = false,
     .text = "Capture Video -  To Stop capture click anywhere in view window",
     .tabIndex = 0},
    {.id = cmdDisplayDlg,
     .name = "cmdDisplayDlg",
     .kind = CommandButton,
     .place = {337, 668, 100, 30},
     .text = "Display Options",
     .tabIndex = 1},
    {.id = cmdCompDlg,
     .name = "cmdCompDlg",
     .kind = CommandButton,
     .place = {253, 632, 100, 30},
     .shownAtStart = false,
     .text = "Video Compressor",
     .tabIndex = 2},
    {.id = cmdAudioDlg,
     .name = "cmdAudioDlg",
     .kind = CommandButton,
     .place = {250, 669, 82, 31},
     .shownAtStart = false,
     .text = "Audio",
     .tabIndex = 3},
    {.id = chkAudio,
     .name = "chkAudio",
     .kind = CheckBox,
     .place = {428, 649, 88, 16},
     .shownAtStart = false,
     .text = "Capture Audio",
     .tabIndex = 4},
    {.id = chkAutoSize,
     .name = "chkAutoSize",
     .kind = CheckBox,
     .place = {413, 622, 109, 16},
     .text = "AutoSize",
     .tickedAtStart = true,
     .tabIndex = 5},
    {.id = chkCenter,
     .name = "chkCenter",
     .kind = CheckBox,
     .place = {450, 685, 109, 16},
     .text = "AutoCenter",
     .tickedAtStart = true,
     .tabIndex = 6},
    {.id = chkStretch,
     .name = "chkStretch",
     .kind = CheckBox,
     .place = {12, 639, 109, 16},
     .text = "StretchPreview",
     .tabIndex = 7},
    {.id = cmdHeight,
     .name = "cmdHeight",
     .kind = CommandButton,
     .place = {10, 679, 63, 20},
     .text = "Set Height",
     .tabIndex = 8},
    {.id = txtHeight,
     .name = "txtHeight",
     .kind = TextBox,
     .place = {73, 680, 41, 19},
     .text = "120",
     .tabIndex = 9},
    {.id = cmdWidth,
     .name = "cmdWidth",
     .kind = CommandButton,
     .place = {11, 658, 63, 20},
     .text = "Set Width",
     .tabIndex = 10},
    {.id = txtWidth,
     .name = "txtWidth",
     .kind = TextBox,
     .place = {74, 659, 41, 19},
     .text = "160",
     .tabIndex = 11},
    {.id = cbDriver, .name = "cbDriver", .kind = DropDownList, .place = {8, 613, 142, 21}, .tabIndex = 12},
    {.id = cmdSaveAs,
     .name = "cmdSaveAs",
     .kind = CommandButton,
     .place = {539, 601, 82, 20},
     .shownAtStart = false,
     .text = "Save AVI",
     .tabIndex = 13},
    {.id = chkUserConfirm,
     .name = "chkUserConfirm",
     .kind = CheckBox,
     .place = {542, 664, 256, 16},
     .shownAtStart = false,
     .text = "Show VFW defined user dialog to confirm capture",
     .tabIndex = 15},
    {.id = chkPreRoll,
     .name = "chkPreRoll",
     .kind = CheckBox,
     .place = {541, 644, 204, 16},
     .shownAtStart = false,
     .text = "Use Precise Capture Controls (Preroll)",
     .tabIndex = 14},
    {.id = chkPreview,
     .name = "chkPreview",
     .kind = CheckBox,
     .place = {286, 609, 91, 16},
     .shownAtStart = false,
     .text = "Preview video",
     .tabIndex = 16},
    {.id = chkFrameCallback,
     .name = "chkFrameCallback",
     .kind = CheckBox,
     .place = {540, 624, 128, 16},
     .shownAtStart = false,
     .text = "Enable FrameCallback",
     .tabIndex = 17},
    // The interval index: hidden, opaque.
    {.id = Label6,
     .name = "Label6",
     .kind = Label,
     .place = {137, 664, 13, 20},
     .shownAtStart = false,
     .text = "0",
     .opaque = true},

    // The seven picture buttons lie exactly over the unlit faces that the skin paints; hidden until
    // the pointer comes.
    {.id = cmdSaveDIB,
     .name = "cmdSaveDIB",
     .kind = PictureButton,
     .place = {47, 115, 47, 48},
     .shownAtStart = false,
     .toolTip = "Save a single image",
     .face = ButtonFace::SaveImage},
    {.id = Command1,
     .name = "Command1",
     .kind = PictureButton,
     .place = {7, 172, 63, 63},
     .shownAtStart = false,
     .toolTip = "Start Time-Lapse",
     .face = ButtonFace::Start},
    {.id = Command2,
     .name = "Command2",
     .kind = PictureButton,
     .place = {77, 172, 63, 63},
     .shownAtStart = false,
     .toolTip = "Stop Time-Lapse",
     .face = ButtonFace::Stop},
    {.id = Command4,
     .name = "Command4",
     .kind = PictureButton,
     .place = {18, 354, 36, 36},
     .shownAtStart = false,
     .toolTip = "Decrease time interval",
     .face = ButtonFace::Decrease},
    {.id = Command3,
     .name = "Command3",
     .kind = PictureButton,
     .place = {93, 354, 36, 36},
     .shownAtStart = false,
     .toolTip = "Increase time interval",
     .face = ButtonFace::Increase},
    {.id = cmdFormatDlg,
     .name = "cmdFormatDlg",
     .kind = PictureButton,
     .place = {9, 429, 126, 48},
     .shownAtStart = false,
     .toolTip = "Video Format",
     .face = ButtonFace::VideoFormat},
    {.id = cmdSourceDlg,
     .name = "cmdSourceDlg",
     .kind = PictureButton,
     .place = {9, 489, 126, 48},
     .shownAtStart = false,
     .toolTip = "Camera Settings",
     .face = ButtonFace::CameraSettings},

    // The run state's captions, beside captions painted on the skin. Each value label ends where
    // its unit label begins, so the right-aligned number and its unit read as one text.
    {.id = Label2, .name = "Label2", .kind = Label, .place = {52, 258, 90, 20}, .font = kFaceFont},
    {.id = Label1,
     .name = "Label1",
     .kind = Label,
     .place = {75, 288, 30, 16},
     .text = "1",
     .font = kFaceFont,
     .alignment = HorizontalAlignment::Right},
    {.id = Label7,
     .name = "Label7",
     .kind = Label,
     .place = {105, 288, 35, 16},
     .text = "/250",
     .font = kFaceFont},
    {.id = Label4,
     .name = "Label4",
     .kind = Label,
     .place = {61, 322, 25, 16},
     .text = "5",
     .font = kFaceFont,
     .alignment = HorizontalAlignment::Right},
    {.id = Label5,
     .name = "Label5",
     .kind = Label,
     .place = {86, 322, 35, 16},
     .text = " Secs",
     .font = kFaceFont},
    // The credits hotspot over the skin's about caption.
    {.id = Label3, .name = "Label3", .kind = Hotspot, .place = {6, 573, 138, 20}},
    // The live picture. Its design size, 160 x 120, is the control's own; until the window reads
    // the control's size the area covers the whole field, so building the window need not wait
    // for the control's start-up.
    {.id = ezVidCap1, .name = "ezVidCap1", .kind = CaptureArea, .place = MainWindowControls::kPictureField},

    // Docked along the bottom edge, zero pixels high and hidden: nothing of it is seen, but its
    // labels still carry the control's last status code and text.
    {.id = picStatus,
     .name = "picStatus",
     .kind = Panel,
     .place = {0, 600, 800, 0},
     .shownAtStart = false,
     .font = kStatusFont},
    {.id = lblStatusCode,
     .name = "lblStatusCode",
     .kind = Label,
     .place = {7, 4, 148, 13},
     .container = picStatus,
     .text = "status label",
     .font = kStatusFont,
     .alignment = HorizontalAlignment::Centre,
     .verticalAlignment = VerticalAlignment::Top,
     .textColourRgb = kRed},
    {.id = lblStatusString,
     .name = "lblStatusString",
     .kind = Label,
     .place = {192, 5, 148, 13},
     .container = picStatus,
     .text = "status label",
     .font = kStatusFont,
     .alignment = HorizontalAlignment::Centre,
     .verticalAlignment = VerticalAlignment::Top,
     .wordWrap = true},
};

constexpr bool everyControlInItsPlace()
{
    if (std::size(kControls) != static_cast<std::size_t>(kControlCount)) {
        return false;
    }
    for (std::size_t index = 0; index < std::size(kControls); ++index) {
        if (static_cast<std::size_t>(kControls[index].id) != index) {
            return false;
        }
    }
    return true;
}
static_assert(everyControlInItsPlace(), "the table lists every control once, in the order of ControlId");

}  // namespace

std::span<const ControlDesign> MainWindowControls::all()
{
    return kControls;
}

const ControlDesign& MainWindowControls::of(ControlId id)
{
    return kControls[static_cast<std::size_t>(id)];
}

std::vector<ControlId> MainWindowControls::tabOrder()
{
    std::vector<const ControlDesign*> reachable;
    for (const ControlDesign& control : kControls) {
        if (control.tabIndex >= 0) {
            reachable.push_back(&control);
        }
    }
    std::sort(reachable.begin(), reachable.end(),
              [](const ControlDesign* a, const ControlDesign* b) { return a->tabIndex < b->tabIndex; });
    std::vector<ControlId> order;
    for (const ControlDesign* control : reachable) {
        order.push_back(control->id);
    }
    return order;
}

}  // namespace quintarn
