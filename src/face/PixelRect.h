#pragma once

namespace quintarn {

// A size in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const PixelSize&, const PixelSize&) = default;
};

// A rectangle in pixels of its container's client area: left, top, width, height, the origin at
// the container's top-left corner. Right and bottom are the last column and row it covers.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width - 1; }
    constexpr int bottom() const { return top + height - 1; }
    constexpr PixelSize size() const { return {width, height}; }
    // Whether `inner` lies wholly inside this rectangle.
    constexpr bool contains(const PixelRect& inner) const
    {
        return inner.left >= left && inner.top >= top && inner.right() <= right() &&
               inner.bottom() <= bottom();
    }

    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace quintarn
