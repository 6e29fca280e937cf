#include "ArtPictures.h"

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
    return QImage(resourcePath(picture), "BMP");
}

}  // namespace quintarn::art
