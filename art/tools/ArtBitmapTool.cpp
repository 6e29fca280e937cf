// Build-time tool: turns the PNG renderings of the SVG artwork into the uncompressed 24-bit
// bitmaps that are compiled into the program.
//
//   quintarn_art_bitmap flatten <in.png> <width> <height> <out.bmp>
//       the picture on a white ground (the window's background colour)
//   quintarn_art_bitmap overlay <base.png> <face.png> <left> <top> <out.bmp>
//       the face drawn over the part of the base picture that it covers on the window, so its
//       round corners show exactly the skin behind the button
//   quintarn_art_bitmap icon <out.ico> <square.png>...
//       a Windows icon file holding each rendering as one of its sizes, with its transparency:
//       32-bit device-independent bitmaps with their masks, and the 256-pixel one as PNG, as
//       Windows Vista and later store that size
//
// Each size is checked, so a source drawn at the wrong size fails the build instead of shifting
// a button on the window.

#include "base/BmpLayout.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    constexpr std::int32_t pixelsPerMetreAt96Dpi = 3780;
    quintarn::bmp::Header header = quintarn::bmp::bottomUp24(rgb.width(), rgb.height());
    header.xPixelsPerMetre = pixelsPerMetreAt96Dpi;
    header.yPixelsPerMetre = pixelsPerMetreAt96Dpi;
    const std::uint32_t width = static_cast<std::uint32_t>(rgb.width());
    const auto rowBytes = static_cast<std::uint32_t>(quintarn::bmp::rowStrideBytes(width, 24));

    QByteArray out;
    out.reserve(static_cast<qsizetype>(header.fileBytes));
    const auto headerBytes = quintarn::bmp::encodeHeader(header);
    out.append(reinterpret_cast<const char*>(headerBytes.data()), static_cast<qsizetype>(headerBytes.size()));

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

// One icon image as a DIB: BITMAPINFOHEADER (its height counts the mask's rows too), then bottom-up
// rows of B, G, R, A, then the mask (one bit a pixel, 1 where the picture is transparent, rows of
// whole 32-bit words) that systems without alpha draw by.
QByteArray encodeIconDib(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const std::uint32_t side = static_cast<std::uint32_t>(argb.width());
    const auto maskRowBytes = static_cast<std::uint32_t>(quintarn::bmp::rowStrideBytes(side, 1));
    // A bitmap file's info header without the file header before it; no resolution.
    quintarn::bmp::Header header;
    header.width = argb.width();
    header.height = argb.height() * 2;
    header.bitsPerPixel = 32;
    header.imageBytes = side * side * 4 + maskRowBytes * side;
    const auto headerBytes = quintarn::bmp::encodeHeader(header);
    QByteArray out(reinterpret_cast<const char*>(headerBytes.data()) + quintarn::bmp::kFileHeaderBytes,
                   static_cast<qsizetype>(quintarn::bmp::kInfoHeaderBytes));
    for (int y = argb.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (std::uint32_t x = 0; x < side; ++x) {
            appendLittleEndian(out, line[x], 4);  // 0xAARRGGBB is B, G, R, A in memory order
        }
    }
    for (int y = argb.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QByteArray row(static_cast<qsizetype>(maskRowBytes), '\0');
        for (std::uint32_t x = 0; x < side; ++x) {
            if (qAlpha(line[x]) == 0) {
                row[static_cast<qsizetype>(x / 8)] =
                    static_cast<char>(row[static_cast<qsizetype>(x / 8)] | (0x80 >> (x % 8)));
            }
        }
        out.append(row);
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

// ICONDIR, an ICONDIRENTRY for each image, then the images.
int icon(const QString& out, const QStringList& renderings)
{
    constexpr int kLargestSide = 256;
    std::vector<QImage> pictures;
    for (const QString& path : renderings) {
        QImage picture;
        if (!picture.load(path, "PNG")) {
            std::fprintf(stderr, "quintarn_art_bitmap: cannot read %s\n", qPrintable(path));
            return 1;
        }
        if (picture.width() != picture.height() || picture.width() < 1 || picture.width() > kLargestSide) {
            std::fprintf(stderr, "quintarn_art_bitmap: %s is %d x %d, not a square of 1 to %d pixels\n",
                         qPrintable(path), picture.width(), picture.height(), kLargestSide);
            return 1;
        }
        pictures.push_back(picture);
    }
    std::vector<QByteArray> images;
    for (const QImage& picture : pictures) {
        if (picture.width() < kLargestSide) {
            images.push_back(encodeIconDib(picture));
            continue;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
        images.push_back(png);
    }
    constexpr std::uint32_t kDirectoryBytes = 6;
    constexpr std::uint32_t kEntryBytes = 16;
    QByteArray file;
    appendLittleEndian(file, 0, 2);  // reserved
    appendLittleEndian(file, 1, 2);  // an icon, not a cursor
    appendLittleEndian(file, static_cast<std::uint32_t>(images.size()), 2);
    std::uint32_t offset = kDirectoryBytes + kEntryBytes * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::uint32_t side = static_cast<std::uint32_t>(pictures[i].width());
        file.append(static_cast<char>(side % kLargestSide));  // 0 means 256
        file.append(static_cast<char>(side % kLargestSide));
        file.append('\0');  // no palette
        file.append('\0');
        appendLittleEndian(file, 1, 2);   // planes
        appendLittleEndian(file, 32, 2);  // bits per pixel
        appendLittleEndian(file, static_cast<std::uint32_t>(images[i].size()), 4);
        appendLittleEndian(file, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const QByteArray& image : images) {
        file.append(image);
    }
    QSaveFile saved(out);
    if (!saved.open(QIODevice::WriteOnly) || saved.write(file) < 0 || !saved.commit()) {
        std::fprintf(stderr, "quintarn_art_bitmap: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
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
    if (command == "icon" && argc >= 4) {
        QStringList renderings;
        for (int i = 3; i < argc; ++i) {
            renderings << QString::fromLocal8Bit(argv[i]);
        }
        return icon(QString::fromLocal8Bit(argv[2]), renderings);
    }
    std::fprintf(stderr, "usage: quintarn_art_bitmap flatten <in.png> <width> <height> <out.bmp>\n"
                         "       quintarn_art_bitmap overlay <base.png> <face.png> <left> <top> <out.bmp>\n"
                         "       quintarn_art_bitmap icon <out.ico> <square.png>...\n");
    return 2;
}
