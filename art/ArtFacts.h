#pragma once

#include "face/ControlDesign.h"
#include "face/MainWindowControls.h"
#include "face/PixelRect.h"

#include <cstdint>
#include <stdexcept>

namespace quintarn::art {

// The pictures of the program: drawn as SVG in art/, turned into uncompressed 24-bit bitmaps
// when the program is built and compiled into it, so no picture file is read at run time. What
// every window toolkit needs to know of them; ArtPictures.h (Qt) and the Win32 resources load
// them.
enum class Picture {
    Skin,                // 800 x 600, the window's face
    SaveImageFace,       // 47 x 48, cmdSaveDIB lit
    StartFace,           // 63 x 63, Command1 lit
    StopFace,            // 63 x 63, Command2 lit
    IncreaseFace,        // 36 x 36, Command3 lit
    DecreaseFace,        // 36 x 36, Command4 lit
    VideoFormatFace,     // 126 x 48, cmdFormatDlg lit
    CameraSettingsFace,  // 126 x 48, cmdSourceDlg lit
    Icon,                // 32 x 32
};

inline constexpr Picture kEveryPicture[] = {
    Picture::Skin,         Picture::SaveImageFace, Picture::StartFace,       Picture::StopFace,
    Picture::IncreaseFace, Picture::DecreaseFace,  Picture::VideoFormatFace, Picture::CameraSettingsFace,
    Picture::Icon};

// The bitmap's file name as the build writes it, and its name among the program's resources.
constexpr const char* bitmapName(Picture picture)
{
    switch (picture) {
    case Picture::Skin:
        return "skin.bmp";
    case Picture::SaveImageFace:
        return "save-image.bmp";
    case Picture::StartFace:
        return "start.bmp";
    case Picture::StopFace:
        return "stop.bmp";
    case Picture::IncreaseFace:
        return "increase.bmp";
    case Picture::DecreaseFace:
        return "decrease.bmp";
    case Picture::VideoFormatFace:
        return "video-format.bmp";
    case Picture::CameraSettingsFace:
        return "camera-settings.bmp";
    case Picture::Icon:
        return "icon.bmp";
    }
    return "";
}

// Its size in pixels: the size of the control that shows it.
inline PixelSize pictureSize(Picture picture)
{
    switch (picture) {
    case Picture::Skin:
        return MainWindowControls::kClientSize;
    case Picture::Icon:
        return {32, 32};
    case Picture::SaveImageFace:
        return MainWindowControls::of(ControlId::cmdSaveDIB).place.size();
    case Picture::StartFace:
        return MainWindowControls::of(ControlId::Command1).place.size();
    case Picture::StopFace:
        return MainWindowControls::of(ControlId::Command2).place.size();
    case Picture::IncreaseFace:
        return MainWindowControls::of(ControlId::Command3).place.size();
    case Picture::DecreaseFace:
        return MainWindowControls::of(ControlId::Command4).place.size();
    case Picture::VideoFormatFace:
        return MainWindowControls::of(ControlId::cmdFormatDlg).place.size();
    case Picture::CameraSettingsFace:
        return MainWindowControls::of(ControlId::cmdSourceDlg).place.size();
    }
    return {};
}

// The Windows program's icon: icon.svg drawn at several sizes with its transparency into one icon
// file, built into the program as the ICON resource of this name (art/CMakeLists.txt).
constexpr const char* kIconFileName = "quintarn.ico";
constexpr const char* kIconResourceName = "quintarn_ico";

// The lit face that a picture button of the controls table shows.
inline Picture pictureOf(ButtonFace face)
{
    switch (face) {
    case ButtonFace::SaveImage:
        return Picture::SaveImageFace;
    case ButtonFace::Start:
        return Picture::StartFace;
    case ButtonFace::Stop:
        return Picture::StopFace;
    case ButtonFace::Increase:
        return Picture::IncreaseFace;
    case ButtonFace::Decrease:
        return Picture::DecreaseFace;
    case ButtonFace::VideoFormat:
        return Picture::VideoFormatFace;
    case ButtonFace::CameraSettings:
        return Picture::CameraSettingsFace;
    case ButtonFace::None:
        break;
    }
    throw std::logic_error("a picture button without a face");
}

// The skin's dark field around the live picture: flat in this colour (0xRRGGBB) for this many
// pixels on every side of the picture's 640 x 480 place, then framed by a one-pixel line.
constexpr std::uint32_t kFieldColourRgb = 0x0a0e12;
constexpr int kFieldMargin = 4;

// While a picture shows, the field's "No picture" must not peek out beside a picture smaller than
// the field: this part of the skin is painted plain in the field's colour.
constexpr PixelRect kPlainFieldWhilePictureShows{MainWindowControls::kPictureField.left - kFieldMargin,
                                                 MainWindowControls::kPictureField.top - kFieldMargin,
                                                 MainWindowControls::kPictureField.width + 2 * kFieldMargin,
                                                 MainWindowControls::kPictureField.height + 2 * kFieldMargin};

}  // namespace quintarn::art
