#include "reelkiln/FrameConverter.h"

#include "reelkiln/ReelkilnError.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quintarn::reelkiln {

namespace {

AVPixelFormat pixelFormatOf(BmpPixelLayout layout)
{
    return layout == BmpPixelLayout::Bgr24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGR0;
}

// Repeats the last column and row of the luma plane into the padding of an odd-sized picture.
// The chroma planes need nothing: the scaler already writes their rounded-up size.
void fillPadding(AVFrame& picture, const VideoGeometry& geometry)
{
    std::uint8_t* luma = picture.data[0];
    const int stride = picture.linesize[0];
    if (geometry.codedWidth() != geometry.pictureWidth) {
        const int last = geometry.pictureWidth - 1;
        for (int y = 0; y < geometry.pictureHeight; ++y) {
            luma[y * stride + last + 1] = luma[y * stride + last];
        }
    }
    if (geometry.codedHeight() != geometry.pictureHeight) {
        const int last = geometry.pictureHeight - 1;
        std::memcpy(luma + (last + 1) * stride, luma + last * stride,
                    static_cast<std::size_t>(geometry.codedWidth()));
    }
}

// Black in BT.601 limited range: luma 16, both chroma planes at their middle, 128.
void fillBlack(AVFrame& picture, const VideoGeometry& geometry)
{
    const auto width = static_cast<std::size_t>(geometry.codedWidth());
    for (int y = 0; y < geometry.codedHeight(); ++y) {
        std::memset(picture.data[0] + y * picture.linesize[0], 16, width);
    }
    for (int plane = 1; plane <= 2; ++plane) {
        for (int y = 0; y < geometry.codedHeight() / 2; ++y) {
            std::memset(picture.data[plane] + y * picture.linesize[plane], 128, width / 2);
        }
    }
}

// `length` scaled by numerator / denominator, rounded to the nearest even number of pixels, from
// 2 to `limit`.
int evenScaled(int length, int numerator, int denominator, int limit)
{
    const double exact = static_cast<double>(length) * numerator / denominator;
    const int even = 2 * static_cast<int>(std::lround(exact / 2));
    return std::clamp(even, 2, std::max(2, limit));
}

}  // namespace

PictureArea FrameConverter::areaFor(int sourceWidth, int sourceHeight, const VideoGeometry& geometry)
{
    const int width = geometry.pictureWidth;
    const int height = geometry.pictureHeight;
    if (sourceWidth <= 0 || sourceHeight <= 0 || fillsPicture(sourceWidth, sourceHeight, geometry)) {
        return {0, 0, width, height};
    }
    if (sourceWidth * static_cast<long long>(height) > sourceHeight * static_cast<long long>(width)) {
        // Wider than the video: the full width, bars above and below.
        const int areaHeight = evenScaled(width, sourceHeight, sourceWidth, height);
        return {0, ((height - areaHeight) / 2) & ~1, width, areaHeight};
    }
    // Narrower: the full height, bars left and right.
    const int areaWidth = evenScaled(height, sourceWidth, sourceHeight, width);
    return {((width - areaWidth) / 2) & ~1, 0, areaWidth, height};
}

FrameConverter::FrameConverter(VideoGeometry geometry) : geometry_(geometry) {}

SwsContext* FrameConverter::scalerFor(const BmpImage& image, const PictureArea& area)
{
    // Bicubic only matters when the size changes; same-size frames take the scaler's direct
    // conversion path.
    SwsContext* reused = sws_getCachedContext(scaler_.release(), image.width, image.height,
                                              pixelFormatOf(image.layout), area.width, area.height,
                                              AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    scaler_.reset(reused);
    if (!scaler_) {
        throw ReelkilnError("cannot convert a " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " frame to the video's " +
                            std::to_string(geometry_.pictureWidth) + " x " +
                            std::to_string(geometry_.pictureHeight));
    }
    return scaler_.get();
}

void FrameConverter::convert(const BmpImage& image, AVFrame& picture)
{
    const PictureArea area = areaFor(image.width, image.height, geometry_);
    SwsContext* scaler = scalerFor(image, area);
    const bool bars = area.width != geometry_.pictureWidth || area.height != geometry_.pictureHeight;
    if (bars) {
        // The picture is a reused buffer; the bars must not show what an earlier frame left.
        fillBlack(picture, geometry_);
    }
    const std::uint8_t* sourceRows[4] = {image.topRow, nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {static_cast<int>(image.rowStrideBytes), 0, 0, 0};
    // The area's top left corner is even, so the chroma planes start at half its offsets.
    std::uint8_t* const areaRows[4] = {picture.data[0] + area.y * picture.linesize[0] + area.x,
                                       picture.data[1] + area.y / 2 * picture.linesize[1] + area.x / 2,
                                       picture.data[2] + area.y / 2 * picture.linesize[2] + area.x / 2,
                                       nullptr};
    const int rows =
        sws_scale(scaler, sourceRows, sourceStrides, 0, image.height, areaRows, picture.linesize);
    if (rows <= 0) {
        throw ReelkilnError("the colour conversion of a " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " frame failed");
    }
    fillPadding(picture, geometry_);
}

}  // namespace quintarn::reelkiln
