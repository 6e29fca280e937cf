/*
 * Builds the test pattern's source as a bin: a videotestsrc, then a caps filter, then a JPEG
 * encoder when Motion-JPEG is asked for, exposed through one ghost src pad. The shared
 * ControlValues seed each new videotestsrc. They are also handed to the TestPatternControls that
 * controls() makes for the running bin, which finds the element again by its name.
 */
#include "capture/gst/TestPatternDevice.h"

#include "capture/gst/TestPatternControls.h"
#include "capture/gst/VideoFormatCaps.h"

namespace quintarn {
namespace {

// formats() offers every combination of these tables: 6 pixel formats × 6 sizes × 3 rates gives
// 108 formats, all with a rate denominator of 1.
constexpr const char* kPixelFormats[] = {"YUY2", "I420", "NV12", "RGB", "BGR", "MJPG"};
constexpr int kSizes[][2] = {{1920, 1080}, {1280, 720}, {800, 600}, {640, 480}, {320, 240}, {160, 120}};
constexpr int kRates[] = {30, 15, 5};

// A new element inside `bin` (which takes its floating reference), or null.
GstElement* addElement(GstBin* bin, const char* factory, const char* name)
{
    GstElement* element = gst_element_factory_make(factory, name);
    if (element != nullptr) {
        // Once added, the bin owns the element, and the returned pointer is only borrowed.
        gst_bin_add(bin, element);
    }
    return element;
}

}  // namespace

TestPatternDevice::TestPatternDevice() : values_(std::make_shared<ControlValues>()) {}

std::string TestPatternDevice::displayName() const
{
    return kDisplayName;
}

std::string TestPatternDevice::location() const
{
    return "built-in";
}

std::vector<VideoFormat> TestPatternDevice::formats() const
{
    std::vector<VideoFormat> result;
    for (const char* pixelFormat : kPixelFormats) {
        for (const auto& size : kSizes) {
            for (int rate : kRates) {
                result.push_back({pixelFormat, size[0], size[1], rate, 1});
            }
        }
    }
    return result;
}

VideoFormat TestPatternDevice::defaultFormat() const
{
    return {"YUY2", 640, 480, 30, 1};
}

GstElementPtr TestPatternDevice::createSource(const VideoFormat& format)
{
    GstElementPtr bin = adoptGstObject(gst_bin_new("testpattern"));
    GstBin* container = GST_BIN(bin.get());
    // controls() looks the element up by this name, so the two must stay the same.
    GstElement* source = addElement(container, "videotestsrc", "pattern");
    GstElement* rawFilter = addElement(container, "capsfilter", nullptr);
    // On these early returns the bin's smart pointer releases it, together with the elements
    // already added.
    if (source == nullptr || rawFilter == nullptr) {
        return nullptr;
    }
    // Seeding from values_ keeps a changed pattern and speed across a change of format.
    g_object_set(source, "is-live", TRUE, "pattern", values_->pattern, "horizontal-speed",
                 values_->horizontalSpeed, nullptr);
    // For MJPG the filter fixes the size and rate with a raw format. For example, MJPG 1280×720 at
    // 30/1 becomes video/x-raw I420 1280×720 30/1, which jpegenc then compresses.
    VideoFormat raw = format;
    if (format.isMotionJpeg()) {
        raw.pixelFormat = "I420";  // what the encoder takes best
    }
    g_object_set(rawFilter, "caps", VideoFormatCaps::toCaps(raw).get(), nullptr);
    if (!gst_element_link(source, rawFilter)) {
        return nullptr;
    }
    GstElement* last = rawFilter;
    if (format.isMotionJpeg()) {
        GstElement* encoder = addElement(container, "jpegenc", nullptr);
        if (encoder == nullptr || !gst_element_link(rawFilter, encoder)) {
            return nullptr;
        }
        g_object_set(encoder, "quality", 90, nullptr);
        last = encoder;
    }
    // The ghost pad targets whichever element ends the chain; lastPad drops its own reference once
    // the ghost pad exists.
    GstPadPtr lastPad(gst_element_get_static_pad(last, "src"));
    gst_element_add_pad(bin.get(), gst_ghost_pad_new("src", lastPad.get()));
    return bin;
}

std::unique_ptr<DeviceControlSet> TestPatternDevice::controls(GstElement* runningSource)
{
    // Only the bin made by createSource carries the named videotestsrc; any other element yields
    // no controls.
    if (runningSource == nullptr || !GST_IS_BIN(runningSource)) {
        return nullptr;
    }
    // gst_bin_get_by_name returns a new reference, which source now holds.
    GstElementPtr source(gst_bin_get_by_name(GST_BIN(runningSource), "pattern"));
    if (!source) {
        return nullptr;
    }
    return std::make_unique<TestPatternControls>(std::move(source), values_);
}

int TestPatternDevice::settleFrames() const
{
    return 1;  // the very first picture is already the pattern
}

}  // namespace quintarn
