/*
 * Converts between GstCaps and VideoFormat lists. expand() walks each caps structure and keeps raw
 * video and JPEG that live in system memory. It turns the width, height and framerate fields
 * (single values, lists or ranges) into concrete values and forms every pixel format × size × rate
 * combination, then hands the list to VideoFormatOrder. Ranges become the entries of the common
 * size and rate tables that fall inside them. toCaps() goes the other way, for one format.
 */
#include "capture/gst/VideoFormatCaps.h"

#include "capture/VideoFormatOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>

namespace quintarn {
namespace {

struct Size {
    int width;
    int height;
};

// Sizes inside a range come only from this table, so a device that allows 1 to 4096 pixels wide is
// offered at most these 16 sizes.
constexpr Size kCommonSizes[] = {{3840, 2160}, {2560, 1440}, {1920, 1080}, {1600, 1200},
                                 {1280, 1024}, {1280, 960},  {1280, 720},  {1024, 768},
                                 {800, 600},   {720, 576},   {720, 480},   {640, 480},
                                 {352, 288},   {320, 240},   {176, 144},   {160, 120}};
constexpr int kCommonRates[] = {60, 50, 30, 25, 24, 20, 15, 10, 5, 1};

// The values of an integer field: one value, a list, or a range (given as common values inside).
std::vector<int> integersOf(const GValue* value, const int* common, std::size_t commonCount)
{
    // A missing field gives no values, so a structure without a width or height produces no
    // formats.
    std::vector<int> result;
    if (value == nullptr) {
        return result;
    }
    if (G_VALUE_HOLDS_INT(value)) {
        result.push_back(g_value_get_int(value));
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        // Lists may nest, and the recursion flattens them in order.
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const auto inner = integersOf(gst_value_list_get_value(value, i), common, commonCount);
            result.insert(result.end(), inner.begin(), inner.end());
        }
    } else if (GST_VALUE_HOLDS_INT_RANGE(value)) {
        const int low = gst_value_get_int_range_min(value);
        const int high = gst_value_get_int_range_max(value);
        // A step of 0 is treated as 1, which keeps the modulo defined. With low 160 and step 32,
        // 176 is dropped because (176 − 160) % 32 is 16. With null common tables a range yields
        // nothing, which is why expand passes tables whenever a range is present.
        const int step = std::max(1, gst_value_get_int_range_step(value));
        for (std::size_t i = 0; i < commonCount; ++i) {
            if (common[i] >= low && common[i] <= high && (common[i] - low) % step == 0) {
                result.push_back(common[i]);
            }
        }
    }
    return result;
}

std::vector<std::pair<int, int>> fractionsOf(const GValue* value)
{
    std::vector<std::pair<int, int>> result;
    if (value == nullptr) {
        // A missing framerate still gives one 0/1 entry, so the format is listed and toCaps later
        // leaves its rate open.
        result.emplace_back(0, 1);  // the device does not say
        return result;
    }
    if (GST_VALUE_HOLDS_FRACTION(value)) {
        result.emplace_back(gst_value_get_fraction_numerator(value),
                            gst_value_get_fraction_denominator(value));
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const auto inner = fractionsOf(gst_value_list_get_value(value, i));
            result.insert(result.end(), inner.begin(), inner.end());
        }
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(value)) {
        const GValue* low = gst_value_get_fraction_range_min(value);
        const GValue* high = gst_value_get_fraction_range_max(value);
        // Denominators are clamped to at least 1 so that the division is defined.
        const double lowFps = static_cast<double>(gst_value_get_fraction_numerator(low)) /
                              std::max(1, gst_value_get_fraction_denominator(low));
        const double highFps = static_cast<double>(gst_value_get_fraction_numerator(high)) /
                               std::max(1, gst_value_get_fraction_denominator(high));
        // A range 0/1 to 30/1 keeps 30, 25, 24, 20, 15, 10, 5 and 1.
        for (int rate : kCommonRates) {
            if (rate >= lowFps && rate <= highFps) {
                result.emplace_back(rate, 1);
            }
        }
        // When no common rate fits, for example for 120/1 to 240/1, only the top of the range,
        // 240/1, is kept. A top of 0 keeps nothing.
        if (result.empty() && highFps > 0) {
            result.emplace_back(gst_value_get_fraction_numerator(high),
                                gst_value_get_fraction_denominator(high));
        }
    }
    return result;
}

std::vector<std::string> pixelFormatsOf(const GstStructure* structure)
{
    std::vector<std::string> result;
    // JPEG structures carry no format field; "MJPG" is the name toCaps maps back to image/jpeg.
    if (gst_structure_has_name(structure, "image/jpeg")) {
        result.emplace_back("MJPG");
        return result;
    }
    const GValue* value = gst_structure_get_value(structure, "format");
    if (value == nullptr) {
        return result;
    }
    if (G_VALUE_HOLDS_STRING(value)) {
        result.emplace_back(g_value_get_string(value));
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        for (guint i = 0; i < gst_value_list_get_size(value); ++i) {
            const GValue* item = gst_value_list_get_value(value, i);
            // Items that are not strings are skipped, as is a format field of any other type.
            if (G_VALUE_HOLDS_STRING(item)) {
                result.emplace_back(g_value_get_string(item));
            }
        }
    }
    return result;
}

}  // namespace

std::vector<VideoFormat> VideoFormatCaps::expand(const GstCaps* caps)
{
    std::vector<VideoFormat> result;
    // ANY caps name nothing concrete, so they give no formats.
    if (caps == nullptr || gst_caps_is_any(caps)) {
        return result;
    }
    // The size table is split into parallel width and height arrays because integersOf takes a
    // plain int array.
    int commonWidths[std::size(kCommonSizes)];
    int commonHeights[std::size(kCommonSizes)];
    for (std::size_t i = 0; i < std::size(kCommonSizes); ++i) {
        commonWidths[i] = kCommonSizes[i].width;
        commonHeights[i] = kCommonSizes[i].height;
    }
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* structure = gst_caps_get_structure(caps, i);
        if (!gst_structure_has_name(structure, "video/x-raw") &&
            !gst_structure_has_name(structure, "image/jpeg")) {
            continue;
        }
        // Memory other than system memory (DMA-buf only, GL) cannot be mapped for saving.
        const GstCapsFeatures* features = gst_caps_get_features(caps, i);
        // Structures with no features, or with ANY, pass this check.
        if (features != nullptr && !gst_caps_features_is_any(features) &&
            !gst_caps_features_contains(features, GST_CAPS_FEATURE_MEMORY_SYSTEM_MEMORY)) {
            continue;
        }
        const GValue* widthValue = gst_structure_get_value(structure, "width");
        const GValue* heightValue = gst_structure_get_value(structure, "height");
        // If either dimension is a range, only table sizes whose width and height are both allowed
        // are kept. A fixed width of 1280 with heights 480 to 1080 gives 1280×1024, 1280×960 and
        // 1280×720.
        const bool sizeIsRange =
            widthValue != nullptr && heightValue != nullptr &&
            (GST_VALUE_HOLDS_INT_RANGE(widthValue) || GST_VALUE_HOLDS_INT_RANGE(heightValue));
        std::vector<Size> sizes;
        if (sizeIsRange) {
            // Keep the common sizes whose width and height both fall inside the ranges.
            const auto widths = integersOf(widthValue, commonWidths, std::size(commonWidths));
            const auto heights = integersOf(heightValue, commonHeights, std::size(commonHeights));
            for (const Size& size : kCommonSizes) {
                if (std::find(widths.begin(), widths.end(), size.width) != widths.end() &&
                    std::find(heights.begin(), heights.end(), size.height) != heights.end()) {
                    sizes.push_back(size);
                }
            }
        } else {
            // With no range, every listed width pairs with every listed height: widths {640, 1280}
            // and heights {480, 720} give four sizes, including 640×720.
            for (int width : integersOf(widthValue, nullptr, 0)) {
                for (int height : integersOf(heightValue, nullptr, 0)) {
                    sizes.push_back({width, height});
                }
            }
        }
        const auto rates = fractionsOf(gst_structure_get_value(structure, "framerate"));
        for (const std::string& pixelFormat : pixelFormatsOf(structure)) {
            for (const Size& size : sizes) {
                for (const auto& [numerator, denominator] : rates) {
                    // Zero or negative sizes are skipped. The 0/1 rate from a missing framerate
                    // survives, because only its denominator is checked.
                    if (size.width <= 0 || size.height <= 0 || denominator <= 0) {
                        continue;
                    }
                    result.push_back({pixelFormat, size.width, size.height, numerator, denominator});
                }
            }
        }
    }
    // Ordering of the collected formats is left to VideoFormatOrder::of.
    return VideoFormatOrder::of(result);
}

GstCapsPtr VideoFormatCaps::toCaps(const VideoFormat& format)
{
    // MJPG maps to image/jpeg with no format field, and every other name maps to video/x-raw with
    // that name.
    GstStructure* structure =
        format.isMotionJpeg()
            ? gst_structure_new_empty("image/jpeg")
            : gst_structure_new("video/x-raw", "format", G_TYPE_STRING, format.pixelFormat.c_str(), nullptr);
    gst_structure_set(structure, "width", G_TYPE_INT, format.width, "height", G_TYPE_INT, format.height,
                      nullptr);
    // The framerate is set only when both parts are positive; otherwise the caps leave the rate
    // open.
    if (format.fpsNumerator > 0 && format.fpsDenominator > 0) {
        gst_structure_set(structure, "framerate", GST_TYPE_FRACTION, format.fpsNumerator,
                          format.fpsDenominator, nullptr);
    }
    GstCaps* caps = gst_caps_new_empty();
    // The caps take ownership of the structure.
    gst_caps_append_structure(caps, structure);
    return GstCapsPtr(caps);
}

}  // namespace quintarn
