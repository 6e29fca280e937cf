/*
 * Allocates an owned picture and its planes through FFmpeg; any failure throws std::bad_alloc, and
 * the owning pointer frees a half-made picture.
 */
#include "reelkiln/FfmpegPointers.h"

#include <new>

namespace quintarn::reelkiln {

AvFramePtr allocatePicture(int width, int height, AVPixelFormat format)
{
    AvFramePtr picture(av_frame_alloc());
    if (!picture) {
        throw std::bad_alloc();
    }
    picture->width = width;
    picture->height = height;
    picture->format = format;
    if (av_frame_get_buffer(picture.get(), 0) < 0) {
        throw std::bad_alloc();
    }
    return picture;
}

}  // namespace quintarn::reelkiln
