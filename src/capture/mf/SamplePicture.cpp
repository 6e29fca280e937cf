/*
 * Converts a Media Foundation sample into a BGRx PreviewImage. layoutOf reads the output type once
 * into a Layout holding the format, a default pitch and the colorimetry, and toBgrx uses that
 * Layout for each sample. toBgrx merges the sample into one contiguous buffer and locks it through
 * LockedPicture. It then checks that the buffer holds the bytes the conversion needs before
 * BgrxConversion writes the pixels. LockedPicture prefers the buffer's 2-D lock, whose pitch is
 * the buffer's own, over a plain lock using the layout's pitch.
 */
#include "capture/mf/SamplePicture.h"

#include "base/win32/ComPtr.h"
#include "capture/CaptureError.h"
#include "capture/mf/MfError.h"
#include "capture/mf/MfVideoTypes.h"

#include <cstdint>
#include <cstdlib>
#include <mfapi.h>

namespace quintarn {
namespace {

// A locked buffer, unlocked when it goes: through IMF2DBuffer where the buffer has it (it knows
// its own pitch), else as plain memory.
class LockedPicture {
public:
    // The buffer is not owned; the caller keeps it alive for as long as the lock lasts.
    LockedPicture(IMFMediaBuffer* buffer, const SamplePicture::Layout& layout) : buffer_(buffer)
    {
        // two_ stays null when the buffer has no 2-D interface, which sends it to the plain lock
        // below.
        two_ = ComPtr<IMFMediaBuffer>::share(buffer).as<IMF2DBuffer>();
        LONG pitch = 0;
        BYTE* scanLine0 = nullptr;
        if (two_ && SUCCEEDED(two_->Lock2D(&scanLine0, &pitch))) {
            topRow_ = scanLine0;
            pitch_ = pitch;
            DWORD length = 0;
            // The bytes from the lowest row on, as far as the buffer says; a 2-D buffer that cannot
            // say holds its whole picture.
            bytesAvailable_ = SUCCEEDED(two_->GetContiguousLength(&length)) ? length : SIZE_MAX;
            return;
        }
        // A 2-D buffer whose Lock2D failed is released and locked as plain memory instead.
        two_.reset();
        BYTE* data = nullptr;
        DWORD length = 0;
        MfError::check(buffer->Lock(&data, nullptr, &length), "Cannot read a picture");
        plainLocked_ = true;
        pitch_ = layout.defaultPitch;
        // A negative pitch means bottom-up rows, so the top row is the last in memory: a pitch of
        // -2560 and a height of 480 put it at data + 2560 * 479 = data + 1226240.
        topRow_ = pitch_ < 0 ? data + static_cast<std::size_t>(-pitch_) *
                                          static_cast<std::size_t>(layout.format.height - 1)
                             : data;
        bytesAvailable_ = length;
    }
    ~LockedPicture()
    {
        // The unlock matches whichever kind of lock succeeded.
        if (two_) {
            two_->Unlock2D();
        } else if (plainLocked_) {
            buffer_->Unlock();
        }
    }
    LockedPicture(const LockedPicture&) = delete;
    LockedPicture& operator=(const LockedPicture&) = delete;

    const std::uint8_t* topRow() const { return topRow_; }
    std::ptrdiff_t pitch() const { return pitch_; }
    std::size_t bytesAvailable() const { return bytesAvailable_; }

private:
    IMFMediaBuffer* buffer_;
    ComPtr<IMF2DBuffer> two_;
    bool plainLocked_ = false;
    const std::uint8_t* topRow_ = nullptr;
    std::ptrdiff_t pitch_ = 0;
    std::size_t bytesAvailable_ = 0;
};

}  // namespace

SamplePicture::Layout SamplePicture::layoutOf(IMFMediaType* outputType)
{
    Layout layout;
    layout.format = MfVideoTypes::formatOf(outputType);
    // An empty pixel format, from a non-video type or an unnamed subtype, is reported as "this
    // format".
    if (!BgrxConversion::converts(layout.format.pixelFormat)) {
        throw CaptureError(
            "Pictures in " +
            (layout.format.pixelFormat.empty() ? std::string("this format") : layout.format.pixelFormat) +
            " cannot be shown");
    }
    UINT32 stride = 0;
    // A missing stride attribute falls back to the computed one, which is 0 for formats without a
    // known stride.
    layout.defaultPitch =
        SUCCEEDED(outputType->GetUINT32(MF_MT_DEFAULT_STRIDE, &stride))
            ? static_cast<std::int32_t>(stride)  // signed: negative is bottom-up
            : MfVideoTypes::defaultStrideBytes(layout.format.pixelFormat, layout.format.width);
    UINT32 range = MFNominalRange_Unknown;
    UINT32 matrix = MFVideoTransferMatrix_Unknown;
    // The results are ignored: when an attribute is missing, the Unknown value stays, leaving
    // fullRange and bt709 false.
    outputType->GetUINT32(MF_MT_VIDEO_NOMINAL_RANGE, &range);
    outputType->GetUINT32(MF_MT_YUV_MATRIX, &matrix);
    layout.colorimetry.fullRange = range == MFNominalRange_0_255;
    layout.colorimetry.bt709 = matrix == MFVideoTransferMatrix_BT709;
    return layout;
}

std::shared_ptr<PreviewImage> SamplePicture::toBgrx(IMFSample* sample, const Layout& layout)
{
    ComPtr<IMFMediaBuffer> buffer;
    // Merging makes a sample split over several buffers readable as one block.
    MfError::check(sample->ConvertToContiguousBuffer(buffer.put()), "Cannot read a picture");
    const LockedPicture locked(buffer.get(), layout);
    BgrxConversion::Source source;
    source.pixelFormat = layout.format.pixelFormat;
    source.width = layout.format.width;
    source.height = layout.format.height;
    source.topRow = locked.topRow();
    source.pitch = locked.pitch();
    source.colorimetry = layout.colorimetry;
    // A pitch of 0 gives no row step, so the picture is refused; a 2-D buffer that cannot report
    // its length passes the size check.
    if (source.pitch == 0 || locked.bytesAvailable() < BgrxConversion::bytesNeeded(source)) {
        throw CaptureError("A picture of " + layout.format.describe() + " arrived cut short");
    }
    auto image = std::make_shared<PreviewImage>();
    image->width = source.width;
    image->height = source.height;
    // Output rows are packed with no padding: a width of 640 gives 2560 bytes per row.
    image->strideBytes = source.width * 4;
    image->pixels.resize(static_cast<std::size_t>(image->strideBytes) *
                         static_cast<std::size_t>(image->height));
    BgrxConversion::convert(source, image->pixels.data());
    return image;
}

}  // namespace quintarn
