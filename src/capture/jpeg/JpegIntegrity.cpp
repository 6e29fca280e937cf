#include "capture/jpeg/JpegIntegrity.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE without including it
#include <jerror.h>
#include <jpeglib.h>
#include <type_traits>

namespace quintarn {
namespace {

constexpr std::uint8_t kMarker = 0xff;
constexpr std::uint8_t kStartOfImage = 0xd8;
constexpr std::uint8_t kEndOfImage = 0xd9;

// Bytes libjpeg may allocate for one picture. Decoding to coefficients keeps every block's until
// the end, 128 bytes a block: about 33 MB for 3840 x 2160 in 4:2:2, 200 MB for 7680 x 4320 in
// 4:4:4. A damaged frame header can claim up to 65500 x 65500, over 12 GB; past this limit
// libjpeg stops with an error before it allocates.
constexpr long kMostMemory = 256L * 1024 * 1024;

// libjpeg's error manager and where its error_exit returns to. error_exit must not return into
// libjpeg, and a C++ exception must not unwind its C frames, so it jumps back to the setjmp of
// the function that called into libjpeg. Those functions hold no object with a destructor.
struct ErrorManager {
    jpeg_error_mgr base;  // first, so libjpeg's pointer to it points to the whole struct
    std::jmp_buf escape;
};
static_assert(std::is_standard_layout_v<ErrorManager>);

[[noreturn]] void escape(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

// Counts corrupt-data warnings (level -1) and prints nothing; levels 0 and up are traces.
void countWarning(j_common_ptr info, int level)
{
    if (level < 0) {
        ++info->err->num_warnings;
    }
}

// The picture's bytes for libjpeg, handed over 256 at a time. jpeg_mem_src hands over all of them
// at once, and with at least 512 bytes a block of an MCU in its buffer libjpeg-turbo decodes on a
// fast path that reads a bad Huffman code as a zero without a warning; with less it takes the
// path that warns. Of 200 single damaged bytes in a 320 x 240 test picture, that finds 123
// instead of 119.
constexpr std::size_t kHandedAtOnce = 256;

struct MemorySource {
    jpeg_source_mgr base;      // first, so libjpeg's pointer to it points to the whole struct
    const std::uint8_t* next;  // the first byte not yet handed over
    const std::uint8_t* end;
};
static_assert(std::is_standard_layout_v<MemorySource>);

void startReading(j_decompress_ptr) {}

boolean handOverMore(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<MemorySource*>(info->src);
    if (source->next == source->end) {
        // Read past the end, which looksWhole saw to be EOI: as jpeg_mem_src does, warn and
        // end the picture there.
        static const JOCTET kEnd[]{kMarker, kEndOfImage};
        WARNMS(info, JWRN_JPEG_EOF);
        source->base.next_input_byte = kEnd;
        source->base.bytes_in_buffer = sizeof kEnd;
        return TRUE;
    }
    source->base.next_input_byte = source->next;
    source->base.bytes_in_buffer =
        std::min(kHandedAtOnce, static_cast<std::size_t>(source->end - source->next));
    source->next += source->base.bytes_in_buffer;
    return TRUE;
}

void skip(j_decompress_ptr info, long count)
{
    while (count > static_cast<long>(info->src->bytes_in_buffer)) {
        count -= static_cast<long>(info->src->bytes_in_buffer);
        handOverMore(info);
    }
    if (count > 0) {
        info->src->next_input_byte += count;
        info->src->bytes_in_buffer -= static_cast<std::size_t>(count);
    }
}

void stopReading(j_decompress_ptr) {}

bool createDecompress(jpeg_decompress_struct& info, ErrorManager& errors)
{
    if (setjmp(errors.escape) != 0) {
        return false;
    }
    jpeg_create_decompress(&info);
    return true;
}

// Decodes the picture in `source` to coefficients: every scan's Huffman or arithmetic codes up to
// EOI, no inverse DCT. True when that finished without an error or a warning.
bool decodeToCoefficients(jpeg_decompress_struct& info, ErrorManager& errors, MemorySource& source)
{
    if (setjmp(errors.escape) != 0) {
        return false;
    }
    info.mem->max_memory_to_use = kMostMemory;
    info.src = &source.base;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || jpeg_read_coefficients(&info) == nullptr) {
        return false;
    }
    jpeg_finish_decompress(&info);
    return info.err->num_warnings == 0;
}

// One decompress object and its error manager; destroying it frees all that libjpeg allocated.
class Decompressor {
public:
    Decompressor()
    {
        info_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = escape;
        errors_.base.emit_message = countWarning;
        created_ = createDecompress(info_, errors_);
    }
    // Safe after a failed create too: libjpeg clears the memory manager's pointer first thing.
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    bool decodesCleanly(const std::uint8_t* data, std::size_t size)
    {
        source_.base.init_source = startReading;
        source_.base.fill_input_buffer = handOverMore;
        source_.base.skip_input_data = skip;
        source_.base.resync_to_restart = jpeg_resync_to_restart;
        source_.base.term_source = stopReading;
        source_.next = data;
        source_.end = data + size;
        return created_ && decodeToCoefficients(info_, errors_, source_);
    }

private:
    ErrorManager errors_{};
    MemorySource source_{};
    jpeg_decompress_struct info_{};
    bool created_ = false;
};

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
    Decompressor decompressor;
    return decompressor.decodesCleanly(data, size);
}

}  // namespace quintarn
