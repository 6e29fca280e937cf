/*
 * Builds the dialog's three linked lists from the offered formats. The constructor collects
 * distinct pixel formats in first-seen order, selects the current one and fills the sizes.
 * fillSizes then fills the rates, so each list depends on the choice before it. Each choose call
 * passes the format chosen before the change as the preference, so a size or rate that is still
 * offered stays selected. chosen() reads the three indices back into a VideoFormat.
 */
#include "capture/FormatSelection.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quintarn {
namespace {

// The index of `wanted` in `list`; the first entry when it is not there, -1 for an empty list.
template <typename T> int indexOrFirst(const std::vector<T>& list, const T& wanted)
{
    const auto found = std::find(list.begin(), list.end(), wanted);
    if (found != list.end()) {
        return static_cast<int>(found - list.begin());
    }
    return list.empty() ? -1 : 0;
}

template <typename T> void appendOnce(std::vector<T>& list, const T& entry)
{
    // A linear search keeps the first-seen order and leaves out repeats, such as one size offered
    // at several rates.
    if (std::find(list.begin(), list.end(), entry) == list.end()) {
        list.push_back(entry);
    }
}

}  // namespace

FormatSelection::FormatSelection(std::vector<VideoFormat> offered, const VideoFormat& current)
    : offered_(std::move(offered))
{
    for (const VideoFormat& format : offered_) {
        appendOnce(pixelFormats_, format.pixelFormat);
    }
    // If the current pixel format is not offered, the first one is selected; with nothing offered
    // the index is -1.
    pixelFormatIndex_ = indexOrFirst(pixelFormats_, current.pixelFormat);
    // Fills the sizes and, through them, the rates, preferring the current format's values.
    fillSizes(current);
}

std::string FormatSelection::describePixelFormat(const std::string& pixelFormat)
{
    if (pixelFormat == "MJPG") {
        return "Motion-JPEG (MJPG)";
    }
    if (pixelFormat == "YUY2") {
        return "YUYV 4:2:2 (YUY2)";
    }
    if (pixelFormat == "NV12" || pixelFormat == "I420" || pixelFormat == "YV12") {
        return "YUV 4:2:0 (" + pixelFormat + ")";
    }
    if (pixelFormat == "RGB" || pixelFormat == "BGR") {
        return "24-bit " + pixelFormat;
    }
    return pixelFormat;
}

std::string FormatSelection::describeSize(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

std::string FormatSelection::describeRate(int fpsNumerator, int fpsDenominator)
{
    // A zero or negative numerator means no fixed rate.
    if (fpsNumerator <= 0) {
        return "as the device likes";
    }
    // A denominator of zero or less is read as 1, as chosen() does.
    const int denominator = fpsDenominator > 0 ? fpsDenominator : 1;
    if (fpsNumerator % denominator == 0) {
        const int whole = fpsNumerator / denominator;
        return std::to_string(whole) + (whole == 1 ? " frame a second" : " frames a second");
    }
    // Hundredths, written out by hand: the same digits and point whatever the user's locale.
    const long long hundredths = std::llround(static_cast<double>(fpsNumerator) * 100.0 / denominator);
    const std::string fraction = std::to_string(hundredths % 100);
    // The zero pads the hundredths: 3001/100 gives 3001, and fraction "1" becomes "30.01".
    return std::to_string(hundredths / 100) + "." + (fraction.size() < 2 ? "0" : "") + fraction +
           " frames a second";
}

std::vector<std::string> FormatSelection::pixelFormatLabels() const
{
    std::vector<std::string> labels;
    for (const std::string& code : pixelFormats_) {
        labels.push_back(describePixelFormat(code));
    }
    return labels;
}

std::vector<std::string> FormatSelection::sizeLabels() const
{
    std::vector<std::string> labels;
    for (const auto& [width, height] : sizes_) {
        labels.push_back(describeSize(width, height));
    }
    return labels;
}

std::vector<std::string> FormatSelection::rateLabels() const
{
    std::vector<std::string> labels;
    for (const auto& [numerator, denominator] : rates_) {
        labels.push_back(describeRate(numerator, denominator));
    }
    return labels;
}

void FormatSelection::choosePixelFormat(int index)
{
    if (index < 0 || index >= static_cast<int>(pixelFormats_.size())) {
        return;
    }
    // Taken before the index changes, so that the old size and rate act as preferences. For
    // example, YUY2 640 x 480 switched to MJPG keeps 640 x 480 if MJPG offers it; otherwise the
    // first size is selected.
    const VideoFormat before = chosen();
    pixelFormatIndex_ = index;
    fillSizes(before);
}

void FormatSelection::chooseSize(int index)
{
    if (index < 0 || index >= static_cast<int>(sizes_.size())) {
        return;
    }
    const VideoFormat before = chosen();
    // The size list stays as it is; only the rates are filled again.
    sizeIndex_ = index;
    fillRates(before);
}

void FormatSelection::chooseRate(int index)
{
    // The rate list is the last one, so nothing else is filled again.
    if (index >= 0 && index < static_cast<int>(rates_.size())) {
        rateIndex_ = index;
    }
}

void FormatSelection::fillSizes(const VideoFormat& preferred)
{
    sizes_.clear();
    // The index is -1 only when nothing was offered; sizes then stay empty and sizeIndex_ becomes
    // -1.
    if (pixelFormatIndex_ >= 0) {
        const std::string& pixelFormat = pixelFormats_[static_cast<std::size_t>(pixelFormatIndex_)];
        for (const VideoFormat& format : offered_) {
            if (format.pixelFormat == pixelFormat) {
                appendOnce(sizes_, {format.width, format.height});
            }
        }
    }
    sizeIndex_ = indexOrFirst(sizes_, {preferred.width, preferred.height});
    fillRates(preferred);
}

void FormatSelection::fillRates(const VideoFormat& preferred)
{
    rates_.clear();
    // sizeIndex_ is 0 or more only when sizes were filled, which needs a selected pixel format, so
    // the lookup below is within range.
    if (sizeIndex_ >= 0) {
        const std::string& pixelFormat = pixelFormats_[static_cast<std::size_t>(pixelFormatIndex_)];
        const auto [width, height] = sizes_[static_cast<std::size_t>(sizeIndex_)];
        for (const VideoFormat& format : offered_) {
            if (format.pixelFormat == pixelFormat && format.width == width && format.height == height) {
                appendOnce(rates_, {format.fpsNumerator, format.fpsDenominator});
            }
        }
    }
    // A rate missing at the new size falls back to the first rate of that size.
    rateIndex_ = indexOrFirst(rates_, {preferred.fpsNumerator, preferred.fpsDenominator});
}

VideoFormat FormatSelection::chosen() const
{
    VideoFormat format;
    // Fields whose list is empty keep VideoFormat's defaults.
    if (pixelFormatIndex_ >= 0) {
        format.pixelFormat = pixelFormats_[static_cast<std::size_t>(pixelFormatIndex_)];
    }
    if (sizeIndex_ >= 0) {
        std::tie(format.width, format.height) = sizes_[static_cast<std::size_t>(sizeIndex_)];
    }
    if (rateIndex_ >= 0) {
        const auto [numerator, denominator] = rates_[static_cast<std::size_t>(rateIndex_)];
        format.fpsNumerator = numerator;
        // The same rule as describeRate: a denominator of zero or less becomes 1.
        format.fpsDenominator = denominator > 0 ? denominator : 1;
    }
    return format;
}

}  // namespace quintarn
