#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace quintarn::reelkiln::testing {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A bitmap file made by a test: its size, bits per pixel, row order and pixels.
struct TestBitmap {
    int width = 8;
    int height = 6;
    int bitsPerPixel = 24;  // 24 or 32
    bool topDown = false;
    bool withColourMasks = false;  // 32-bit with BI_BITFIELDS masks instead of plain BI_RGB
    std::function<Rgb(int x, int y)> colour = [](int, int) { return Rgb{}; };

    static TestBitmap grey(int width, int height, std::uint8_t level);

    std::vector<std::uint8_t> bytes() const;
    void write(const std::filesystem::path& path) const;
};

// Sets a file's modification time, so that tests decide which run a frame belongs to.
void setModificationTime(const std::filesystem::path& path, std::chrono::system_clock::time_point when);

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace quintarn::reelkiln::testing
