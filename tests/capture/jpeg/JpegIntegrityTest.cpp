// The check that a camera's JPEG picture arrived whole: pictures as jpegenc makes them, re-coded
// by libjpeg into the other kinds it decodes, and damaged in the ways a transfer damages them.
#include "capture/jpeg/JpegIntegrity.h"

#include "base/glib/GLibPointers.h"
#include "capture/gst/GstPointers.h"

#include <cstdio>  // before jpeglib.h, which uses FILE without including it
#include <cstdlib>
#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <vector>

namespace quintarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One picture of videotestsrc's `pattern` (and any further properties of it), as jpegenc makes it.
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

// Where the first scan's entropy-coded data ends: at the first marker after it that is neither a
// stuffed 0xff 0x00 nor a restart marker.
std::size_t entropyDataEnd(const Bytes& jpeg)
{
    for (std::size_t at = entropyDataStart(jpeg); at + 1 < jpeg.size(); ++at) {
        const std::uint8_t next = jpeg[at + 1];
        if (jpeg[at] == 0xff && next != 0x00 && next != 0xff && (next < 0xd0 || next > 0xd7)) {
            return at;
        }
    }
    return jpeg.size();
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

// `jpeg` cut in the middle of its first scan's data, with the end marker after the cut.
Bytes cutInsideFirstScan(const Bytes& jpeg)
{
    const std::size_t start = entropyDataStart(jpeg);
    Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<long>(start + (entropyDataEnd(jpeg) - start) / 2));
    cut.insert(cut.end(), {0xff, 0xd9});
    return cut;
}

struct DestroyDecompress {
    void operator()(jpeg_decompress_struct* info) const { jpeg_destroy_decompress(info); }
};
struct DestroyCompress {
    void operator()(jpeg_compress_struct* info) const { jpeg_destroy_compress(info); }
};
struct Free {
    void operator()(unsigned char* memory) const { std::free(memory); }
};

struct Recoding {
    bool progressive = false;
    bool arithmetic = false;
    unsigned restartInterval = 0;  // MCUs between restart markers; 0 for none
};

// `jpeg` re-coded by libjpeg from its coefficients, so the picture stays the same: progressive,
// arithmetic-coded or with restart markers. libjpeg's default error handling ends the test program
// with its message when it cannot: only a broken fixture gets there.
Bytes recode(const Bytes& jpeg, const Recoding& how)
{
    jpeg_error_mgr errors{};
    jpeg_decompress_struct source{};
    source.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&source);
    const std::unique_ptr<jpeg_decompress_struct, DestroyDecompress> sourceOwner(&source);
    jpeg_mem_src(&source, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&source, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&source);

    jpeg_compress_struct recoded{};
    recoded.err = jpeg_std_error(&errors);
    jpeg_create_compress(&recoded);
    const std::unique_ptr<jpeg_compress_struct, DestroyCompress> recodedOwner(&recoded);
    jpeg_copy_critical_parameters(&source, &recoded);
    if (how.progressive) {
        jpeg_simple_progression(&recoded);
    }
    recoded.arith_code = how.arithmetic ? TRUE : FALSE;
    recoded.restart_interval = how.restartInterval;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&recoded, &buffer, &size);
    jpeg_write_coefficients(&recoded, coefficients);
    jpeg_finish_compress(&recoded);
    const std::unique_ptr<unsigned char, Free> bufferOwner(buffer);
    jpeg_finish_decompress(&source);
    return Bytes(buffer, buffer + size);
}

// Every restart marker's place in the first scan's data.
std::vector<std::size_t> restartMarkers(const Bytes& jpeg)
{
    std::vector<std::size_t> places;
    for (std::size_t at = entropyDataStart(jpeg); at + 1 < entropyDataEnd(jpeg); ++at) {
        if (jpeg[at] == 0xff && jpeg[at + 1] >= 0xd0 && jpeg[at + 1] <= 0xd7) {
            places.push_back(at);
        }
    }
    return places;
}

// `jpeg` with its second and third restart markers' numbers swapped.
Bytes withRestartsOutOfOrder(Bytes jpeg)
{
    const std::vector<std::size_t> places = restartMarkers(jpeg);
    std::swap(jpeg[places.at(1) + 1], jpeg[places.at(2) + 1]);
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

TEST(JpegIntegrityTest, ChecksEveryKindLibjpegDecodes)
{
    gst_init(nullptr, nullptr);
    const Bytes baseline = encodeJpeg("smpte", 320, 240);
    ASSERT_GT(baseline.size(), 1000u);
    const Bytes withRestarts = recode(baseline, {.restartInterval = 10});
    ASSERT_GE(restartMarkers(withRestarts).size(), 3u);
    const Bytes progressive = recode(baseline, {.progressive = true});

    // Not among them: an arithmetic-coded picture cut short. Its decoder reads zeros past a
    // marker, as JPEG has it, and libjpeg finishes such a picture without a warning.
    struct Case {
        const char* name;
        Bytes bytes;
        bool isWhole;
    };
    const std::vector<Case> cases{
        {"with restart markers", withRestarts, true},
        {"with restart markers out of order", withRestartsOutOfOrder(withRestarts), false},
        {"with restart markers, cut short", cutInsideFirstScan(withRestarts), false},
        {"progressive", progressive, true},
        {"progressive, cut short", cutInsideFirstScan(progressive), false},
        {"arithmetic-coded", recode(baseline, {.arithmetic = true}), true},
        {"progressive and arithmetic-coded", recode(baseline, {.progressive = true, .arithmetic = true}),
         true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(JpegIntegrity::looksWhole(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_EQ(JpegIntegrity::isWhole(c.bytes.data(), c.bytes.size()), c.isWhole) << c.name;
    }
}

TEST(JpegIntegrityTest, FindsMostSingleDamagedBytesInThePictureData)
{
    gst_init(nullptr, nullptr);
    // A changed byte is found when it breaks the Huffman codes, a marker or the count of blocks.
    // Changed magnitude bits of a coefficient leave the codes intact, and no check can tell them
    // (libjpeg decodes them without a warning); a solid colour has no such bits. Nor is a code
    // whose run of zeros ends past a block's 64th coefficient: libjpeg decodes that without a
    // warning too. A row with a recoding re-codes jpegenc's picture first.
    struct Case {
        const char* pattern;
        Recoding how;
        int leastPercentFound;
    };
    for (const Case& c : {Case{"solid-color", {}, 95}, Case{"smpte", {}, 60}, Case{"snow", {}, 60},
                          Case{"ball", {}, 60}, Case{"smpte", {.restartInterval = 10}, 50},
                          Case{"smpte", {.progressive = true}, 60}, Case{"smpte", {.arithmetic = true}, 60},
                          Case{"smpte", {.progressive = true, .arithmetic = true}, 60}}) {
        const Bytes encoded = encodeJpeg(c.pattern, 320, 240);
        const bool recoded = c.how.progressive || c.how.arithmetic || c.how.restartInterval != 0;
        const Bytes whole = recoded ? recode(encoded, c.how) : encoded;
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
            << c.pattern << (c.how.progressive ? ", progressive" : "")
            << (c.how.arithmetic ? ", arithmetic-coded" : "")
            << (c.how.restartInterval != 0 ? ", with restart markers" : "") << ": found " << found << " of "
            << tried;
    }
}

}  // namespace
}  // namespace quintarn
