// The check that a camera's JPEG picture arrived whole (JpegIntegrity::isWhole), against libjpeg
// decoding the same picture to pixels, as the pipeline's decoder does for every picture anyway,
// and against libjpeg decoding it to coefficients with all of it in memory at once (jpeg_mem_src),
// the check's own work without its 256-byte hand-over. Measured side by side in one run over a
// 1920 x 1080 picture in 4:2:2, or over the JPEG file given. Goal: the check, made once a save,
// costs no more than the decode to pixels (a ratio of at most 1.0).
//
// Usage: jpeg_integrity_bench [rounds] [picture.jpg]
#include "capture/jpeg/JpegIntegrity.h"

#include <algorithm>
#include <chrono>
#include <cstdio>  // before jpeglib.h, which uses FILE without including it
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

struct DestroyDecompress {
    void operator()(jpeg_decompress_struct* info) const { jpeg_destroy_decompress(info); }
};
struct DestroyCompress {
    void operator()(jpeg_compress_struct* info) const { jpeg_destroy_compress(info); }
};
struct Free {
    void operator()(unsigned char* memory) const { std::free(memory); }
};

// A picture with edges, gradients and noise at quality 85, in 4:2:2 as a UVC camera's MJPEG.
// libjpeg's default error handling ends the program with its message: the bench's own pictures
// are whole.
Bytes makePicture(int width, int height)
{
    std::vector<JSAMPLE> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            JSAMPLE* pixel = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) *
                                  3];
            const int bar = (x / (width / 8)) * 32;
            pixel[0] = static_cast<JSAMPLE>((bar + (noise >> 28)) & 0xff);
            pixel[1] = static_cast<JSAMPLE>((y * 255 / height + (noise >> 29)) & 0xff);
            pixel[2] = static_cast<JSAMPLE>(((x ^ y) & 0x3f) * 4);
        }
    }
    jpeg_error_mgr errors{};
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    const std::unique_ptr<jpeg_compress_struct, DestroyCompress> owner(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    info.comp_info[0].h_samp_factor = 2;  // 4:2:2: chroma at half the width, full height
    info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            &rgb[static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(width) * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    const std::unique_ptr<unsigned char, Free> bufferOwner(buffer);
    return Bytes(buffer, buffer + size);
}

// The decode to pixels (RGB, as jpegdec's default integer DCT), returning a byte of the picture
// so that the work cannot be left out.
int decodeToPixels(const Bytes& jpeg)
{
    jpeg_error_mgr errors{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    const std::unique_ptr<jpeg_decompress_struct, DestroyDecompress> owner(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(info.output_width) *
                             static_cast<std::size_t>(info.output_components));
    int sum = 0;
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        sum += row[0];
    }
    jpeg_finish_decompress(&info);
    return sum;
}

// The decode to coefficients with the whole picture in libjpeg's buffer; its warning count.
long decodeToCoefficients(const Bytes& jpeg)
{
    jpeg_error_mgr errors{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    const std::unique_ptr<jpeg_decompress_struct, DestroyDecompress> owner(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_read_coefficients(&info);
    jpeg_finish_decompress(&info);
    return errors.num_warnings;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename Work> double millisecondsOf(Work work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 100;
    Bytes picture;
    if (argc > 2) {
        std::ifstream in(argv[2], std::ios::binary);
        picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        picture = makePicture(1920, 1080);
    }
    if (!quintarn::JpegIntegrity::isWhole(picture.data(), picture.size())) {
        std::fprintf(stderr, "jpeg_integrity_bench: the picture does not check out whole\n");
        return 1;
    }
    std::vector<double> check;
    std::vector<double> pixels;
    std::vector<double> coefficients;
    volatile long keep = 0;  // the results, so that no work is left out
    // Interleaved, so that a change of the processor's speed falls on all three alike.
    for (int round = 0; round < rounds; ++round) {
        check.push_back(millisecondsOf(
            [&] { keep = keep + quintarn::JpegIntegrity::isWhole(picture.data(), picture.size()); }));
        pixels.push_back(millisecondsOf([&] { keep = keep + decodeToPixels(picture); }));
        coefficients.push_back(millisecondsOf([&] { keep = keep + decodeToCoefficients(picture); }));
    }
    const double checkMs = median(check);
    const double pixelsMs = median(pixels);
    const double coefficientsMs = median(coefficients);
    std::printf("picture: %zu bytes, %d rounds (medians)\n", picture.size(), rounds);
    std::printf("isWhole:                        %.3f ms\n", checkMs);
    std::printf("decode to pixels:               %.3f ms\n", pixelsMs);
    std::printf("decode to coefficients at once: %.3f ms\n", coefficientsMs);
    std::printf("ratio isWhole / decode to pixels: %.2f (goal: at most 1.0)\n", checkMs / pixelsMs);
    std::printf("ratio isWhole / decode to coefficients at once: %.2f\n", checkMs / coefficientsMs);
    return 0;
}
