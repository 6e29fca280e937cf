#pragma once

#include "ArtFacts.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace quintarn::art {

// The skin's field colour as Qt paints it.
constexpr QRgb kFieldColour = 0xff000000u | kFieldColourRgb;

// Where the bitmap lives among the program's built-in resources (":/art/skin.bmp").
QString resourcePath(Picture picture);

// The decoded picture. Never null in a correctly built program.
QImage loadPicture(Picture picture);

}  // namespace quintarn::art
