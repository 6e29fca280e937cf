#pragma once

#include "capture/VideoFormat.h"

#include <string>
#include <utility>
#include <vector>

namespace quintarn {

// The Video Format dialog's three lists, for every toolkit that draws it: the device's pixel
// formats in the order offered, then the sizes of the chosen pixel format, then the frame rates of
// the chosen size, each labelled for the user. It opens on the current format; choosing a pixel
// format or a size keeps the size and rate chosen so far where the new choice offers them.
class FormatSelection {
public:
    FormatSelection(std::vector<VideoFormat> offered, const VideoFormat& current);

    // What the user reads for a pixel format ("YUY2" -> "YUYV 4:2:2 (YUY2)"), a size ("640 x 480")
    // and a frame rate ("30 frames a second", "29.97 frames a second").
    static std::string describePixelFormat(const std::string& pixelFormat);
    static std::string describeSize(int width, int height);
    static std::string describeRate(int fpsNumerator, int fpsDenominator);

    // The lists' labels; the pixel formats' codes too ("YUY2"), in the same order.
    std::vector<std::string> pixelFormatLabels() const;
    const std::vector<std::string>& pixelFormatCodes() const { return pixelFormats_; }
    std::vector<std::string> sizeLabels() const;
    std::vector<std::string> rateLabels() const;
    // The chosen entry of each list; -1 only while the list is empty.
    int pixelFormatIndex() const { return pixelFormatIndex_; }
    int sizeIndex() const { return sizeIndex_; }
    int rateIndex() const { return rateIndex_; }

    // The user's choices. An index outside its list is ignored. The lists after the chosen one
    // are filled again.
    void choosePixelFormat(int index);
    void chooseSize(int index);
    void chooseRate(int index);

    // Whether the device offered anything to choose (OK means nothing otherwise).
    bool hasChoices() const { return !offered_.empty(); }
    VideoFormat chosen() const;

private:
    void fillSizes(const VideoFormat& preferred);
    void fillRates(const VideoFormat& preferred);

    std::vector<VideoFormat> offered_;
    std::vector<std::string> pixelFormats_;
    std::vector<std::pair<int, int>> sizes_;  // width, height
    std::vector<std::pair<int, int>> rates_;  // numerator, denominator
    int pixelFormatIndex_ = -1;
    int sizeIndex_ = -1;
    int rateIndex_ = -1;
};

}  // namespace quintarn
