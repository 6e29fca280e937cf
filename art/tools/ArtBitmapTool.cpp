// Build-time tool: turns the PNG renderings of the SVG artwork into the uncompressed 24-bit
// bitmaps that are compiled into the program.
//
//   quintarn_art_bitmap flatten <in.png> <width> <height> <out.bmp>
//       the picture on a white ground (the window's background colour)
//   quintarn_art_bitmap overlay <base.png> <face.png> <left> <top> <out.bmp>
//       the face drawn over the part of the base picture that it covers on the window, so its
//       round corners show exactly the skin behind the button
//
// Each size is checked, so a source drawn at the wrong size fails the build instead of shifting
// a button on the window.

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

void appendLittleEndian(QByteArray& out, std::uint32_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

// BITMAPFILEHEADER + BITMAPINFOHEADER, bottom-up rows of B, G, R padded to 4 bytes, 96 dpi.
QByteArray encodeBmp24(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const std::uint32_t width = static_cast<std::uint32_t>(rgb.width());
    const std::uint32_t height = static_cast<std::uint32_t>(rgb.height());
    const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * height;
    constexpr std::uint32_t headerBytes = 14 + 40;
    constexpr std::uint32_t pixelsPerMetreAt96Dpi = 3780;

    QByteArray out;
    out.reserve(static_cast<qsizetype>(headerBytes + pixelBytes));
    out.append("BM", 2);
    appendLittleEndian(out, headerBytes + pixelBytes, 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, headerBytes, 4);
    appendLittleEndian(out, 40, 4);
    appendLittleEndian(out, width, 4);
    appendLittleEndian(out, height, 4);
    appendLittleEndian(out, 1, 2);   // planes
    appendLittleEndian(out, 24, 2);  // bits per pixel
    appendLittleEndian(out, 0, 4);   // BI_RGB: uncompressed
    appendLittleEndian(out, pixelBytes, 4);
    appendLittleEndian(out, pixelsPerMetreAt96Dpi, 4);
    appendLittleEndian(out, pixelsPerMetreAt96Dpi, 4);
    appendLittleEndian(out, 0, 4);
    appendLittleEndian(out, 0, 4);

    for (int y = rgb.height() - 1; y >= 0; --y) {
        const uchar* line = rgb.constScanLine(y);
        for (std::uint32_t x = 0; x < width; ++x) {
            out.append(static_cast<char>(line[x * 3 + 2]));
            out.append(static_cast<char>(line[x * 3 + 1]));
            out.append(static_cast<char>(line[x * 3 + 0]));
        }
        for (std::uint32_t pad = width * 3; pad < rowBytes; ++pad) {
            out.append('\0');
        }
    }
    return out;
}

bool loadPng(const QString& path, QImage& picture)
{
    if (!picture.load(path, "PNG")) {
        std::fprintf(stderr, "quintarn_art_bitmap: cannot read %s\n", qPrintable(path));
        return false;
    }
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return true;
}

bool writeBmp(const QImage& picture, const QString& path)
{
    // Written beside the target and renamed, so a failed build never leaves half a bitmap.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeBmp24(picture)) < 0 || !file.commit()) {
        std::fprintf(stderr, "quintarn_art_bitmap: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool parsePixels(const char* text, int& value)
{
    bool ok = false;
    value = QString::fromLocal8Bit(text).toInt(&ok);
    return ok && value >= 0;
}

int flatten(const QString& in, int widthPixels, int heightPixels, const QString& out)
{
    QImage picture;
    if (!loadPng(in, picture)) {
        return 1;
    }
    if (picture.width() != widthPixels || picture.height() != heightPixels) {
        std::fprintf(stderr, "quintarn_art_bitmap: %s is %d x %d, expected %d x %d\n", qPrintable(in),
                     picture.width(), picture.height(), widthPixels, heightPixels);
        return 1;
    }
    QImage ground(picture.size(), QImage::Format_RGB32);
    ground.fill(Qt::white);
    QPainter painter(&ground);
    painter.drawImage(0, 0, picture);
    painter.end();
    return writeBmp(ground, out) ? 0 : 1;
}

int overlay(const QString& basePath, const QString& facePath, int left, int top, const QString& out)
{
    QImage base;
    QImage face;
    if (!loadPng(basePath, base) || !loadPng(facePath, face)) {
        return 1;
    }
    const QRect place(QPoint(left, top), face.size());
    if (!base.rect().contains(place)) {
        std::fprintf(stderr, "quintarn_art_bitmap: %s at %d, %d lies outside %s\n", qPrintable(facePath),
                     left, top, qPrintable(basePath));
        return 1;
    }
    QImage result(face.size(), QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(QPoint(0, 0), base, place);
    painter.drawImage(0, 0, face);
    painter.end();
    return writeBmp(result, out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    int a = 0;
    int b = 0;
    if (command == "flatten" && argc == 6 && parsePixels(argv[3], a) && parsePixels(argv[4], b)) {
        return flatten(QString::fromLocal8Bit(argv[2]), a, b, QString::fromLocal8Bit(argv[5]));
    }
    if (command == "overlay" && argc == 7 && parsePixels(argv[4], a) && parsePixels(argv[5], b)) {
        return overlay(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), a, b,
                       QString::fromLocal8Bit(argv[6]));
    }
    std::fprintf(stderr, "usage: quintarn_art_bitmap flatten <in.png> <width> <height> <out.bmp>\n"
                         "       quintarn_art_bitmap overlay <base.png> <face.png> <left> <top> <out.bmp>\n");
    return 2;
}
