#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace quintarn::art {

// The pictures of the program: drawn as SVG in art/, turned into uncompressed 24-bit bitmaps
// when the program is built and compiled into it, so no picture file is read at run time.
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

// The skin's dark field around the live picture: flat in this colour for this many pixels on every
// side of the picture's 640 x 480 place, then framed by a one-pixel line.
constexpr QRgb kFieldColour = 0xff0a0e12;
constexpr int kFieldMargin = 4;

// Where the bitmap lives among the program's built-in resources (":/art/skin.bmp").
QString resourcePath(Picture picture);

// The decoded picture. Never null in a correctly built program.
QImage loadPicture(Picture picture);

}  // namespace quintarn::art
