// The check that a camera's JPEG picture arrived whole: pictures as jpegenc makes them, and
// damaged in the ways a transfer damages them.
#include "capture/jpeg/JpegIntegrity.h"

#include "base/GLibPointers.h"
#include "capture/GstPointers.h"

#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quintarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One picture of videotestsrc's `pattern`, as jpegenc makes it.
Bytes encodeJpeg(const std::string& pattern, int width, int height)
{
    const std::string launch = "videotestsrc num-buffers=1 pattern=" + pattern +
                               " ! video/x-raw,width=" + std::to_string(width) +
                               ",height=" + std::to_string(height) + " ! jpegenc ! appsink name=out";
    GError* rawError = nullptr;
    GstElementPtr pipeline = adoptGstObject(gst_parse_launch(launch.c_str(), &rawError));
    const GErrorPtr error(rawError);
    EXPECT_FALSE(error) << error->message;
    GstElementPtr sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    GstSamplePtr sample(gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 10 * GST_SECOND));
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    Bytes bytes;
    if (sample) {
        GstMapInfo map;
        GstBuffer* buffer = gst_sample_get_buffer(sample.get());
        gst_buffer_map(buffer, &map, GST_MAP_READ);
        bytes.assign(map.data, map.data + map.size);
        gst_buffer_unmap(buffer, &map);
    }
    return bytes;
}

// Where the segment with `marker` starts, or npos; searches the headers only (before SOS data).
std::size_t findSegment(const Bytes& jpeg, std::uint8_t marker, std::size_t from = 2)
{
    for (std::size_t at = from; at + 4 <= jpeg.size();) {
        if (jpeg[at + 1] == marker) {
            return at;
        }
        if (jpeg[at + 1] == 0xda) {
            return std::string::npos;
        }
        at += 2 + static_cast<std::size_t>((jpeg[at + 2] << 8) | jpeg[at + 3]);
    }
    return std::string::npos;
}

std::size_t entropyDataStart(const Bytes& jpeg)
{
    const std::size_t scan = findSegment(jpeg, 0xda);
    return scan + 2 + static_cast<std::size_t>((jpeg[scan + 2] << 8) | jpeg[scan + 3]);
}

Bytes withoutHuffmanTables(Bytes jpeg)
{
    for (std::size_t at = findSegment(jpeg, 0xc4); at != std::string::npos; at = findSegment(jpeg, 0xc4)) {
        const std::size_t length = 2 + static_cast<std::size_t>((jpeg[at + 2] << 8) | jpeg[at + 3]);
        jpeg.erase(jpeg.begin() + static_cast<long>(at), jpeg.begin() + static_cast<long>(at + length));
    }
    return jpeg;
}

// `jpeg` with its first scan's first component coded with Huffman tables `tables` (DC slot in the
// high four bits, AC slot in the low four).
Bytes withScanTables(Bytes jpeg, std::uint8_t tables)
{
    // SOS: marker, length (2 bytes), component count, then a component id and its tables each.
    jpeg[findSegment(jpeg, 0xda) + 6] = tables;
    return jpeg;
}

TEST(JpegIntegrityTest, TellsWholePicturesFromDamagedOnes)
{
    gst_init(nullptr, nullptr);
    const Bytes whole = encodeJpeg("smpte", 320, 240);
    ASSERT_GT(whole.size(), 1000u);
    const std::size_t data = entropyDataStart(whole);
    const std::size_t dataLength = whole.size() - 2 - data;

    Bytes padded = whole;
    padded.insert(padded.end(), 512, 0x00);  // some cameras fill their buffers up with zeros
    Bytes cut(whole.begin(), whole.begin() + static_cast<long>(data + dataLength * 6 / 10));
    Bytes cutWithEnd = cut;
    cutWithEnd.insert(cutWithEnd.end(), {0xff, 0xd9});
    Bytes strayMarker = whole;
    strayMarker[data + dataLength / 2] = 0xff;
    strayMarker[data + dataLength / 2 + 1] = 0xc0;
    Bytes noStart = whole;
    noStart[1] = 0x00;
    Bytes restartOutOfPlace = whole;
    restartOutOfPlace[data + dataLength / 3] = 0xff;
    restartOutOfPlace[data + dataLength / 3 + 1] = 0xd3;
    // A frame header damaged to claim 65500 x 65500 pixels, gigabytes of coefficients.
    Bytes hugeFrame = whole;
    const std::size_t frame = findSegment(whole, 0xc0);
    ASSERT_NE(frame, std::string::npos);
    for (std::size_t at = frame + 5; at < frame + 9; at += 2) {  // height, then width
        hugeFrame[at] = 0xff;
        hugeFrame[at + 1] = 0xdc;
    }
    // Mid grey: every block's DC difference is 0, whose code starts with a 0 bit, where a decoder
    // that took a table nothing defined for an empty one would read past its end (a 1 bit only
    // fails to match).
    const Bytes grey = encodeJpeg("solid-color foreground-color=0xff808080", 320, 240);
    ASSERT_GT(grey.size(), 500u);

    struct Case {
        const char* name;
        Bytes bytes;
        bool looksWhole;
        bool isWhole;
    };
    const std::vector<Case> cases{
        {"as jpegenc made it", whole, true, true},
        {"zeros after the end", padded, true, true},
        {"standard tables left out, as cameras do", withoutHuffmanTables(whole), true, true},
        {"cut short", cut, false, false},
        {"cut short, end marker after the cut", cutWithEnd, true, false},
        {"a marker inside the picture data", strayMarker, true, false},
        {"a restart marker where none belongs", restartOutOfPlace, true, false},
        {"no start marker", noStart, false, false},
        {"empty", Bytes{}, false, false},
        {"a frame header claiming 65500 x 65500 pixels", hugeFrame, true, false},
        {"grey, as jpegenc made it", grey, true, true},
        {"grey, its scan naming Huffman tables 2, which no DHT defines", withScanTables(grey, 0x22), true,
         false},
        {"grey without DHT, its scan naming the DC table 3", withScanTables(withoutHuffmanTables(grey), 0x30),
         true, false},
        {"grey without DHT, its scan naming the AC table 2", withScanTables(withoutHuffmanTables(grey), 0x02),
         true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JpegIntegrity::looksWhole(c.bytes.data(), c.bytes.size()), c.looksWhole) << c.name;
        EXPECT_EQ(JpegIntegrity::isWhole(c.bytes.data(), c.bytes.size()), c.isWhole) << c.name;
    }
}

TEST(JpegIntegrityTest, FindsMostSingleDamagedBytesInThePictureData)
{
    gst_init(nullptr, nullptr);
    // A changed byte is found when it breaks the Huffman codes, a marker or the count of blocks.
    // Changed magnitude bits of a coefficient leave the codes intact, and no check can tell them
    // (libjpeg decodes them without a warning); a solid colour has no such bits.
    struct Case {
        const char* pattern;
        int leastPercentFound;
    };
    for (const Case& c : {Case{"solid-color", 95}, Case{"smpte", 60}, Case{"snow", 60}, Case{"ball", 60}}) {
        const Bytes whole = encodeJpeg(c.pattern, 320, 240);
        const std::size_t data = entropyDataStart(whole);
        const std::size_t dataLength = whole.size() - 2 - data;
        int found = 0;
        int tried = 0;
        for (std::size_t step = 0; step < 200; ++step) {
            Bytes damaged = whole;
            const std::size_t at = data + step * dataLength / 200;
            damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ (0x11 << (step % 4)));
            ++tried;
            found += JpegIntegrity::isWhole(damaged.data(), damaged.size()) ? 0 : 1;
        }
        EXPECT_GE(found * 100, tried * c.leastPercentFound)
            << c.pattern << ": found " << found << " of " << tried;
    }
}

}  // namespace
}  // namespace quintarn
