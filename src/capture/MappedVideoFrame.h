#pragma once

#include <gst/video/video.h>

namespace quintarn {

// A picture mapped for access, holding a reference to its buffer, until it goes away.
class MappedVideoFrame {
public:
    MappedVideoFrame(const GstVideoInfo* info, GstBuffer* buffer, GstMapFlags flags)
        : mapped_(gst_video_frame_map(&frame_, const_cast<GstVideoInfo*>(info), buffer, flags))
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
    const GstVideoFrame& frame() const { return frame_; }
    GstVideoFrame* get() { return &frame_; }

private:
    GstVideoFrame frame_{};
    bool mapped_;
};

}  // namespace quintarn
