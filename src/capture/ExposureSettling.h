#pragma once

#include <chrono>
#include <optional>

namespace quintarn {

// Tells when a camera that just started shows a settled picture. A UVC camera's automatic
// exposure needs 1 to 2 s after the stream starts, and its first pictures are black, dark or
// green (all-zero YUV) meanwhile. The picture counts as settled once its brightness (see
// PictureBrightness) has stayed within a small band for a while (longer than a camera's few green
// pictures last) and is not near black; pictures whose brightness cannot be measured settle at
// once. Once settled it stays settled: a camera
// already streaming holds nothing up.
class ExposureSettling {
public:
    using Clock = std::chrono::steady_clock;

    struct Rule {
        Clock::duration steadyFor = std::chrono::milliseconds(500);
        double band = 3.0;        // of 255: the brightness may wander this much while steady
        double nearBlack = 20.0;  // of 255: at or below, a picture is taken for still dark
    };

    ExposureSettling() = default;
    explicit ExposureSettling(Rule rule) : rule_(rule) {}

    // The brightness of the next picture (empty: cannot be measured), arrived at `at`.
    void add(std::optional<double> brightness, Clock::time_point at);
    bool settled() const { return settled_; }

private:
    Rule rule_;
    bool settled_ = false;
    bool inRun_ = false;
    Clock::time_point runStart_{};
    double runLowest_ = 0.0;
    double runHighest_ = 0.0;
};

}  // namespace quintarn
