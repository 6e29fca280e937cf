/*
 * Decides whether a JPEG picture from the camera arrived complete. looksWhole checks only the
 * start-of-image marker at the front and an end-of-image marker at the back, allowing for zero
 * padding. isWhole then walks the marker segments in order, gathering Huffman tables, the frame
 * header and the restart interval into a Picture. At the first scan of a baseline picture, it
 * decodes the scan's entropy-coded data with BitReader and HuffmanTable, building no pixels, and
 * accepts the picture only if the blocks, restart markers and end-of-image line up. Pictures coded
 * in a way it does not walk are accepted on the outward check alone.
 */
#include "capture/JpegIntegrity.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quintarn {
namespace {

// JPEG's standard Huffman tables (ITU T.81 annex K.3): code counts for lengths 1 to 16, then the
// symbols in code order. MJPEG cameras leave their tables out and mean these.
constexpr std::array<std::uint8_t, 16> kDcLumaCounts{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<std::uint8_t, 16> kDcChromaCounts{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr std::array<std::uint8_t, 12> kDcSymbols{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::array<std::uint8_t, 16> kAcLumaCounts{0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr std::array<std::uint8_t, 162> kAcLumaSymbols{
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22,
    0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33,
    0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34,
    0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55,
    0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76,
    0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96,
    0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5,
    0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4,
    0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr std::array<std::uint8_t, 16> kAcChromaCounts{0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr std::array<std::uint8_t, 162> kAcChromaSymbols{
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13,
    0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62,
    0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29,
    0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54,
    0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3,
    0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2,
    0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

// Every marker is this byte followed by a code byte. Restart markers use the eight codes from
// kFirstRestart to kLastRestart and must appear in that cycle.
constexpr std::uint8_t kMarker = 0xff;
constexpr std::uint8_t kStartOfImage = 0xd8;
constexpr std::uint8_t kEndOfImage = 0xd9;
constexpr std::uint8_t kFirstRestart = 0xd0;
constexpr std::uint8_t kLastRestart = 0xd7;

// A canonical Huffman table, decoded bit by bit (a save checks one picture; speed matters little).
class HuffmanTable {
public:
    bool defined() const { return defined_; }

    // Builds the canonical code ranges from the count of codes of each length. Made-up counts of
    // 0, 2 and 1 for lengths 1 to 3 give the 2-bit codes 00 and 01 and the 3-bit code 100. Fails,
    // leaving the table undefined, when the counts overflow a length or do not match the symbols.
    bool define(const std::uint8_t* counts, const std::uint8_t* symbols, std::size_t symbolCount)
    {
        int code = 0;
        std::size_t next = 0;
        for (int length = 0; length < 16; ++length) {
            firstIndex_[length] = static_cast<int>(next);
            firstCode_[length] = code;
            code += counts[length];
            next += counts[length];
            lastCode_[length] = code - 1;  // below firstCode_ when there are no codes of this length
            if (code > (1 << (length + 1))) {
                return false;  // more codes than the length can hold
            }
            code <<= 1;
        }
        // The counts must account for exactly the symbols given, and a table may name at most 256
        // symbols.
        if (next != symbolCount || next > 256) {
            return false;
        }
        symbols_.assign(symbols, symbols + symbolCount);
        defined_ = true;
        return true;
    }

    // Reads one bit at a time and, after each bit, checks whether the code so far falls in that
    // length's range. With the example above, bits 1, 0 and 0 give code 4 at length 3, which is
    // the third symbol. Returns -1 when the data runs out or 16 bits match no code.
    template <typename Reader> int decode(Reader& reader) const
    {
        int code = 0;
        for (int length = 0; length < 16; ++length) {
            const int bit = reader.bit();
            if (bit < 0) {
                return -1;
            }
            code = (code << 1) | bit;
            if (code <= lastCode_[length] && code >= firstCode_[length]) {
                return symbols_[static_cast<std::size_t>(firstIndex_[length] + code - firstCode_[length])];
            }
        }
        return -1;  // no such code
    }

private:
    bool defined_ = false;
    // Index n is for codes n + 1 bits long: their first and last code values, and where the first
    // one's symbol sits in symbols_.
    std::array<int, 16> firstCode_{};
    std::array<int, 16> lastCode_{};
    std::array<int, 16> firstIndex_{};
    std::vector<std::uint8_t> symbols_;
};

// Reads the entropy-coded data of a scan: stuffed 0xff 0x00 pairs give 0xff; any other marker ends
// the data, and reading into it is an error.
class BitReader {
public:
    // position and end are byte offsets into data; end is one past the last byte that may be read.
    BitReader(const std::uint8_t* data, std::size_t position, std::size_t end)
        : data_(data), position_(position), end_(end)
    {
    }

    // Returns the next bit, most significant first, or -1 at the end of the data or at a real
    // marker.
    int bit()
    {
        if (bitsLeft_ == 0) {
            if (position_ >= end_) {
                return -1;
            }
            const std::uint8_t byte = data_[position_];
            if (byte == kMarker) {
                if (position_ + 1 >= end_ || data_[position_ + 1] != 0x00) {
                    return -1;  // a marker in the middle of a block
                }
                // A stuffed pair counts as the one data byte 0xff, and both bytes are consumed.
                position_ += 2;
            } else {
                ++position_;
            }
            current_ = byte;
            bitsLeft_ = 8;
        }
        --bitsLeft_;
        return (current_ >> bitsLeft_) & 1;
    }

    // Consumes the extra bits that follow a Huffman symbol; only their presence matters to the
    // check, not their value.
    bool skip(int bits)
    {
        for (int i = 0; i < bits; ++i) {
            if (bit() < 0) {
                return false;
            }
        }
        return true;
    }

    // Drops the rest of the byte and reads the marker that must follow (fill bytes 0xff allowed).
    int marker()
    {
        // Any bits left in the current byte are padding before a marker, so they are dropped.
        bitsLeft_ = 0;
        while (position_ + 1 < end_ && data_[position_] == kMarker && data_[position_ + 1] == kMarker) {
            ++position_;
        }
        if (position_ + 1 >= end_ || data_[position_] != kMarker) {
            return -1;
        }
        const int found = data_[position_ + 1];
        position_ += 2;
        return found;
    }

private:
    const std::uint8_t* data_;
    std::size_t position_;
    std::size_t end_;
    std::uint8_t current_ = 0;
    int bitsLeft_ = 0;
};

// The sampling factors come from the frame header; the table slots are set later from the scan
// header that names the component.
struct Component {
    int id = 0;
    int horizontal = 1;
    int vertical = 1;
    int dcTable = 0;
    int acTable = 0;
};

// The picture's header and tables, as far as the first scan.
struct Picture {
    // Table slots 0 to 3 of each class, as a table header's low nibble selects them.
    std::array<HuffmanTable, 4> dc;
    std::array<HuffmanTable, 4> ac;
    std::vector<Component> components;
    int width = 0;
    int height = 0;
    // Zero means that no restart markers are expected inside the scan.
    int restartInterval = 0;
    // Set only by the frame headers handled in the switch below; the scan is walked only when it
    // is set.
    bool baseline = false;
    bool walkable = true;
};

// Two bytes, high byte first; for example 0x01 0x40 gives 320.
int bigEndian16(const std::uint8_t* at)
{
    return (at[0] << 8) | at[1];
}

// One segment may hold several tables. Each has a byte of class (high nibble, 0 for DC and 1 for
// AC) and slot, then 16 counts, then the symbols. A table of 12 symbols thus takes 29 bytes. A
// table in a slot already filled replaces it.
bool readHuffmanTables(Picture& picture, const std::uint8_t* segment, std::size_t length)
{
    std::size_t at = 0;
    while (at < length) {
        if (at + 17 > length) {
            return false;
        }
        const int tableClass = segment[at] >> 4;
        const int slot = segment[at] & 0x0f;
        if (tableClass > 1 || slot > 3) {
            return false;
        }
        const std::uint8_t* counts = segment + at + 1;
        std::size_t symbolCount = 0;
        for (int i = 0; i < 16; ++i) {
            symbolCount += counts[i];
        }
        if (at + 17 + symbolCount > length) {
            return false;
        }
        HuffmanTable& table = tableClass == 0 ? picture.dc[static_cast<std::size_t>(slot)]
                                              : picture.ac[static_cast<std::size_t>(slot)];
        if (!table.define(counts, segment + at + 17, symbolCount)) {
            return false;
        }
        at += 17 + symbolCount;
    }
    return true;
}

// Reads the precision byte, then height, width and the component count, then 3 bytes per
// component, of which the id and the sampling-factor byte are used.
bool readFrameHeader(Picture& picture, const std::uint8_t* segment, std::size_t length)
{
    if (length < 6 || segment[0] != 8) {
        return false;
    }
    picture.height = bigEndian16(segment + 1);
    picture.width = bigEndian16(segment + 3);
    const std::size_t count = segment[5];
    // For example, 3 components need 6 + 9 = 15 bytes.
    if (count == 0 || length < 6 + 3 * count) {
        return false;
    }
    picture.components.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = segment + 6 + 3 * i;
        Component component;
        component.id = entry[0];
        component.horizontal = entry[1] >> 4;
        component.vertical = entry[1] & 0x0f;
        if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 ||
            component.vertical > 4) {
            return false;
        }
        picture.components.push_back(component);
    }
    // A height of 0 passes here; isWhole then declines to walk such a picture.
    return picture.width > 0;
}

// Only slots 0 and 1 get the standard tables, and any table the picture defined itself is kept.
void useStandardTablesWhereMissing(Picture& picture)
{
    if (!picture.dc[0].defined()) {
        picture.dc[0].define(kDcLumaCounts.data(), kDcSymbols.data(), kDcSymbols.size());
    }
    if (!picture.dc[1].defined()) {
        picture.dc[1].define(kDcChromaCounts.data(), kDcSymbols.data(), kDcSymbols.size());
    }
    if (!picture.ac[0].defined()) {
        picture.ac[0].define(kAcLumaCounts.data(), kAcLumaSymbols.data(), kAcLumaSymbols.size());
    }
    if (!picture.ac[1].defined()) {
        picture.ac[1].define(kAcChromaCounts.data(), kAcChromaSymbols.data(), kAcChromaSymbols.size());
    }
}

// Decodes one 8 x 8 block without building it. The DC symbol gives how many value bits follow.
// Each AC symbol holds a run of zero coefficients in its high nibble and a bit count in its low
// nibble.
bool walkBlock(BitReader& reader, const HuffmanTable& dc, const HuffmanTable& ac)
{
    const int dcSize = dc.decode(reader);
    // A DC value needs at most 11 bits.
    if (dcSize < 0 || dcSize > 11 || !reader.skip(dcSize)) {
        return false;
    }
    for (int index = 1; index < 64;) {
        const int symbol = ac.decode(reader);
        if (symbol < 0) {
            return false;
        }
        const int run = symbol >> 4;
        const int size = symbol & 0x0f;
        if (size == 0) {
            // A size of 0 with a run of 15 stands for 16 zero coefficients; any other run with
            // size 0 ends the block early.
            if (run != 15) {
                return true;  // end of block
            }
            index += 16;
            continue;
        }
        index += run;
        // For example, a symbol 0x23 passes two zero coefficients, then reads three bits for the
        // next one. The run must not carry the index past the 64th coefficient.
        if (index > 63 || size > 10 || !reader.skip(size)) {
            return false;
        }
        ++index;
    }
    // Reached when the last coefficient itself was coded, so no end-of-block symbol follows.
    return true;
}

// Walks the scan whose data starts at `position` (just after its header): true when exactly its
// blocks, with restart markers in order, fill the data up to EOI.
bool walkScan(const Picture& picture, const std::vector<const Component*>& scan, const std::uint8_t* data,
              std::size_t position, std::size_t end)
{
    // The largest sampling factors across the whole frame set the size of a unit.
    int mostHorizontal = 1;
    int mostVertical = 1;
    for (const Component& component : picture.components) {
        mostHorizontal = std::max(mostHorizontal, component.horizontal);
        mostVertical = std::max(mostVertical, component.vertical);
    }
    const bool single = scan.size() == 1;
    // An interleaved unit covers 8 times the largest factors, and each component adds horizontal
    // times vertical blocks. In a 640 x 480 picture with luma at 2 x 2 and two chroma components
    // at 1 x 1, a unit is 16 x 16 pixels: 40 x 30 = 1200 units of 6 blocks. A single-component
    // scan has one block per unit, so the chroma scan there uses 16-pixel units and the luma scan
    // 8-pixel ones.
    const int unitWidth = single ? 8 * mostHorizontal / scan[0]->horizontal : 8 * mostHorizontal;
    const int unitHeight = single ? 8 * mostVertical / scan[0]->vertical : 8 * mostVertical;
    // Partial units at the right and bottom edges count in full, hence the rounding up.
    const long units = static_cast<long>((picture.width + unitWidth - 1) / unitWidth) *
                       ((picture.height + unitHeight - 1) / unitHeight);
    BitReader reader(data, position, end);
    int expectedRestart = 0;
    for (long unit = 0; unit < units; ++unit) {
        // With an interval of 40, unit 40 must be preceded by the first restart code, unit 80 by
        // the next, and the cycle wraps after the eighth. No marker comes before unit 0.
        if (picture.restartInterval > 0 && unit > 0 && unit % picture.restartInterval == 0) {
            if (reader.marker() != kFirstRestart + expectedRestart) {
                return false;
            }
            expectedRestart = (expectedRestart + 1) % 8;
        }
        for (const Component* component : scan) {
            const int blocks = single ? 1 : component->horizontal * component->vertical;
            for (int block = 0; block < blocks; ++block) {
                if (!walkBlock(reader, picture.dc[static_cast<std::size_t>(component->dcTable)],
                               picture.ac[static_cast<std::size_t>(component->acTable)])) {
                    return false;
                }
            }
        }
    }
    // After the last block only padding bits, fill bytes and the end-of-image marker may follow;
    // any other marker, such as another scan's, fails here.
    return reader.marker() == kEndOfImage;
}

// Returns the offset just past the end-of-image marker, or 0 when there is none. For example, a
// 100-byte buffer ending in FF D9 00 00 gives 98.
std::size_t endOfImage(const std::uint8_t* data, std::size_t size)
{
    // Some cameras pad their pictures with zeros after EOI.
    std::size_t end = size;
    while (end > 2 && data[end - 1] == 0x00) {
        --end;
    }
    // At least four bytes must remain, room for a start-of-image marker and an end-of-image
    // marker.
    return end >= 4 && data[end - 2] == kMarker && data[end - 1] == kEndOfImage ? end : 0;
}

}  // namespace

bool JpegIntegrity::looksWhole(const std::uint8_t* data, std::size_t size)
{
    return size >= 4 && data[0] == kMarker && data[1] == kStartOfImage && endOfImage(data, size) != 0;
}

bool JpegIntegrity::isWhole(const std::uint8_t* data, std::size_t size)
{
    if (!looksWhole(data, size)) {
        return false;
    }
    const std::size_t end = endOfImage(data, size);
    Picture picture;
    // Starts just after the start-of-image marker that looksWhole already found.
    std::size_t at = 2;
    // Each segment needs its marker byte, its code and two length bytes before any payload.
    while (at + 4 <= end) {
        if (data[at] != kMarker) {
            return false;
        }
        const std::uint8_t marker = data[at + 1];
        if (marker == kMarker) {
            ++at;  // fill byte
            continue;
        }
        if (marker == kEndOfImage || marker == kStartOfImage ||
            (marker >= kFirstRestart && marker <= kLastRestart)) {
            return false;  // no picture data before it, or a marker out of place
        }
        // The length counts its own two bytes but not the marker, so the payload is length - 2
        // bytes and must end before the end-of-image marker.
        const auto length = static_cast<std::size_t>(bigEndian16(data + at + 2));
        if (length < 2 || at + 2 + length > end) {
            return false;
        }
        const std::uint8_t* segment = data + at + 4;
        const std::size_t segmentLength = length - 2;
        switch (marker) {
        // Holds Huffman tables, as the call reads them.
        case 0xc4:
            if (!readHuffmanTables(picture, segment, segmentLength)) {
                return false;
            }
            break;
        // The two frame headers this walk decodes; the other coding kinds return true in the
        // default branch.
        case 0xc0:
        case 0xc1:
            if (!readFrameHeader(picture, segment, segmentLength)) {
                return false;
            }
            picture.baseline = true;
            break;
        // Holds the number of units between restart markers.
        case 0xdd:
            if (segmentLength < 2) {
                return false;
            }
            picture.restartInterval = bigEndian16(segment);
            break;
        case 0xda: {
            if (!picture.baseline || picture.height == 0) {
                return true;  // a kind this check does not walk, and it looks whole
            }
            // The scan header holds a count, 2 bytes per component (id, then DC and AC slot
            // nibbles), and 3 further bytes. Three components thus need at least 10 bytes.
            const std::size_t count = segmentLength > 0 ? segment[0] : 0;
            if (count == 0 || segmentLength < 1 + 2 * count + 3) {
                return false;
            }
            std::vector<const Component*> scan;
            for (std::size_t i = 0; i < count; ++i) {
                const int id = segment[1 + 2 * i];
                const int tables = segment[2 + 2 * i];
                Component* found = nullptr;
                // When two components share an id, the last one wins.
                for (Component& component : picture.components) {
                    found = component.id == id ? &component : found;
                }
                if (found == nullptr || (tables >> 4) > 3 || (tables & 0x0f) > 3) {
                    return false;
                }
                // found points into picture.components, so the slots stay on the component for
                // walkScan to find.
                found->dcTable = tables >> 4;
                found->acTable = tables & 0x0f;
                scan.push_back(found);
            }
            // Scans of some but not all of several components are not walked.
            if (scan.size() != picture.components.size() && scan.size() != 1) {
                return true;
            }
            // Filled only now, after all table segments before this scan have been read.
            useStandardTablesWhereMissing(picture);
            // A picture of several scans continues after the first; checking the first is enough
            // to find the damage a transfer does, which runs on to the end.
            return walkScan(picture, scan, data, at + 2 + length, end) || count != picture.components.size();
        }
        default:
            if (marker >= 0xc2 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
                return true;  // progressive, lossless or arithmetic coding: not walked
            }
            break;  // application data, comments, quantisation tables
        }
        at += 2 + length;
    }
    return false;  // no scan
}

}  // namespace quintarn
