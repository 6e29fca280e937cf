#include "ArtPictures.h"

#include <QImageReader>

namespace quintarn::art {

QString resourcePath(Picture picture)
{
    switch (picture) {
    case Picture::Skin:
        return QStringLiteral(":/art/skin.bmp");
    case Picture::SaveImageFace:
        return QStringLiteral(":/art/save-image.bmp");
    case Picture::StartFace:
        return QStringLiteral(":/art/start.bmp");
    case Picture::StopFace:
        return QStringLiteral(":/art/stop.bmp");
    case Picture::IncreaseFace:
        return QStringLiteral(":/art/increase.bmp");
    case Picture::DecreaseFace:
        return QStringLiteral(":/art/decrease.bmp");
    case Picture::VideoFormatFace:
        return QStringLiteral(":/art/video-format.bmp");
    case Picture::CameraSettingsFace:
        return QStringLiteral(":/art/camera-settings.bmp");
    case Picture::Icon:
        return QStringLiteral(":/art/icon.bmp");
    }
    return {};
}

QImage loadPicture(Picture picture)
{
    // Read as a bitmap and nothing else: left to guess, the reader loads every image format
    // plugin installed (about 10 of them, some 8 ms at start-up) to ask each about the file.
    QImageReader reader(resourcePath(picture), "BMP");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

}  // namespace quintarn::art
