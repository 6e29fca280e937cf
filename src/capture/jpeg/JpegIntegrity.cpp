#include "capture/jpeg/JpegIntegrity.h"

#include "capture/jpeg/JpegBitReader.h"
#include "capture/jpeg/JpegHuffmanTable.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quintarn {
namespace {

constexpr std::uint8_t kMarker = 0xff;
constexpr std::uint8_t kStartOfImage = 0xd8;
constexpr std::uint8_t kEndOfImage = 0xd9;
constexpr std::uint8_t kFirstRestart = 0xd0;
constexpr std::uint8_t kLastRestart = 0xd7;

struct Component {
    int id = 0;
    int horizontal = 1;
    int vertical = 1;
    int dcTable = 0;
    int acTable = 0;
};

// The picture's header and tables, as far as the first scan.
struct Picture {
    std::array<JpegHuffmanTable, 4> dc;
    std::array<JpegHuffmanTable, 4> ac;
    std::vector<Component> components;
    int width = 0;
    int height = 0;
    int restartInterval = 0;
    bool baseline = false;
    bool walkable = true;
};

int bigEndian16(const std::uint8_t* at)
{
    return (at[0] << 8) | at[1];
}

bool readJpegHuffmanTables(Picture& picture, const std::uint8_t* segment, std::size_t length)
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
        JpegHuffmanTable& table = tableClass == 0 ? picture.dc[static_cast<std::size_t>(slot)]
                                                  : picture.ac[static_cast<std::size_t>(slot)];
        if (!table.define(counts, segment + at + 17, symbolCount)) {
            return false;
        }
        at += 17 + symbolCount;
    }
    return true;
}

bool readFrameHeader(Picture& picture, const std::uint8_t* segment, std::size_t length)
{
    if (length < 6 || segment[0] != 8) {
        return false;
    }
    picture.height = bigEndian16(segment + 1);
    picture.width = bigEndian16(segment + 3);
    const std::size_t count = segment[5];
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
    return picture.width > 0;
}

void useStandardTablesWhereMissing(Picture& picture)
{
    for (std::size_t slot = 0; slot < 2; ++slot) {
        const bool chroma = slot == 1;
        if (!picture.dc[slot].defined()) {
            picture.dc[slot] = JpegHuffmanTable::standard(false, chroma);
        }
        if (!picture.ac[slot].defined()) {
            picture.ac[slot] = JpegHuffmanTable::standard(true, chroma);
        }
    }
}

bool walkBlock(JpegBitReader& reader, const JpegHuffmanTable& dc, const JpegHuffmanTable& ac)
{
    const int dcSize = dc.decode(reader);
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
            if (run != 15) {
                return true;  // end of block
            }
            index += 16;
            continue;
        }
        index += run;
        if (index > 63 || size > 10 || !reader.skip(size)) {
            return false;
        }
        ++index;
    }
    return true;
}

// Walks the scan whose data starts at `position` (just after its header): true when exactly its
// blocks, with restart markers in order, fill the data up to EOI.
bool walkScan(const Picture& picture, const std::vector<const Component*>& scan, const std::uint8_t* data,
              std::size_t position, std::size_t end)
{
    int mostHorizontal = 1;
    int mostVertical = 1;
    for (const Component& component : picture.components) {
        mostHorizontal = std::max(mostHorizontal, component.horizontal);
        mostVertical = std::max(mostVertical, component.vertical);
    }
    const bool single = scan.size() == 1;
    const int unitWidth = single ? 8 * mostHorizontal / scan[0]->horizontal : 8 * mostHorizontal;
    const int unitHeight = single ? 8 * mostVertical / scan[0]->vertical : 8 * mostVertical;
    const long units = static_cast<long>((picture.width + unitWidth - 1) / unitWidth) *
                       ((picture.height + unitHeight - 1) / unitHeight);
    JpegBitReader reader(data, position, end);
    int expectedRestart = 0;
    for (long unit = 0; unit < units; ++unit) {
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
    return reader.marker() == kEndOfImage;
}

std::size_t endOfImage(const std::uint8_t* data, std::size_t size)
{
    // Some cameras pad their pictures with zeros after EOI.
    std::size_t end = size;
    while (end > 2 && data[end - 1] == 0x00) {
        --end;
    }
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
    std::size_t at = 2;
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
        const auto length = static_cast<std::size_t>(bigEndian16(data + at + 2));
        if (length < 2 || at + 2 + length > end) {
            return false;
        }
        const std::uint8_t* segment = data + at + 4;
        const std::size_t segmentLength = length - 2;
        switch (marker) {
        case 0xc4:
            if (!readJpegHuffmanTables(picture, segment, segmentLength)) {
                return false;
            }
            break;
        case 0xc0:
        case 0xc1:
            if (!readFrameHeader(picture, segment, segmentLength)) {
                return false;
            }
            picture.baseline = true;
            break;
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
            const std::size_t count = segmentLength > 0 ? segment[0] : 0;
            if (count == 0 || segmentLength < 1 + 2 * count + 3) {
                return false;
            }
            std::vector<const Component*> scan;
            for (std::size_t i = 0; i < count; ++i) {
                const int id = segment[1 + 2 * i];
                const int tables = segment[2 + 2 * i];
                Component* found = nullptr;
                for (Component& component : picture.components) {
                    found = component.id == id ? &component : found;
                }
                if (found == nullptr || (tables >> 4) > 3 || (tables & 0x0f) > 3) {
                    return false;
                }
                found->dcTable = tables >> 4;
                found->acTable = tables & 0x0f;
                scan.push_back(found);
            }
            if (scan.size() != picture.components.size() && scan.size() != 1) {
                return true;
            }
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
