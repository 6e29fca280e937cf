#include "ArtPictures.h"

#include <QImageReader>

namespace quintarn::art {

QString resourcePath(Picture picture)
{
    return QStringLiteral(":/art/") + QString::fromLatin1(bitmapName(picture));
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
