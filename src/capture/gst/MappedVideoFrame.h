#pragma once

#include <gst/gst.h>
#include <gst/video/video.h>

namespace quintarn {

// A video frame of a buffer, mapped for the lifetime of this object: mapped in the constructor
// with the given access, unmapped in the destructor. Check mapped() before using frame().
class MappedVideoFrame {
public:
    MappedVideoFrame(const GstVideoInfo* info, GstBuffer* buffer, GstMapFlags flags)
        : mapped_(gst_video_frame_map(&frame_, info, buffer, flags))
    {
    }
    ~MappedVideoFrame()
    {
        if (mapped_) {
            gst_video_frame_unmap(&frame_);
        }
    }
    MappedVideoFrame(const MappedVideoFrame&) = delete;
    MappedVideoFrame& operator=(const MappedVideoFrame&) = delete;

    bool mapped() const { return mapped_; }
    GstVideoFrame* frame() { return &frame_; }
    const GstVideoFrame* frame() const { return &frame_; }

private:
    GstVideoFrame frame_{};
    bool mapped_;
};

}  // namespace quintarn
