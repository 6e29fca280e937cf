#include "reelkiln/FrameConverter.h"

#include "reelkiln/ReelkilnError.h"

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

}  // namespace

FrameConverter::FrameConverter(VideoGeometry geometry) : geometry_(geometry) {}

SwsContext* FrameConverter::scalerFor(const BmpImage& image)
{
    // Bicubic only matters when the size changes; same-size frames take the scaler's direct
    // conversion path.
    SwsContext* reused = sws_getCachedContext(
        scaler_.release(), image.width, image.height, pixelFormatOf(image.layout), geometry_.pictureWidth,
        geometry_.pictureHeight, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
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
    SwsContext* scaler = scalerFor(image);
    const std::uint8_t* sourceRows[4] = {image.topRow, nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {static_cast<int>(image.rowStrideBytes), 0, 0, 0};
    const int rows =
        sws_scale(scaler, sourceRows, sourceStrides, 0, image.height, picture.data, picture.linesize);
    if (rows <= 0) {
        throw ReelkilnError("the colour conversion of a " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " frame failed");
    }
    fillPadding(picture, geometry_);
}

}  // namespace quintarn::reelkiln
