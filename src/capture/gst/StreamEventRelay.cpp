/*
 * Carries buffers seen on streaming threads to the thread that watches the pipeline's bus. post
 * wraps a buffer in a named application message and posts it on the pipeline, and deliver
 * recognises the three names and raises OnFrame, OnVideoStream or OnWaveStream with the mapped
 * bytes. pending_ counts posted messages not yet delivered and is shared by both sides, so posting
 * stops while too many wait.
 */
#include "capture/gst/StreamEventRelay.h"

#include "capture/gst/GstPointers.h"

#include <cstring>

namespace quintarn {
namespace {

constexpr const char* kFrameMessage = "quintarn-frame";
constexpr const char* kVideoStreamMessage = "quintarn-video-stream";
constexpr const char* kWaveStreamMessage = "quintarn-wave-stream";

const char* messageName(StreamEventRelay::Kind kind)
{
    switch (kind) {
    case StreamEventRelay::Kind::Frame:
        return kFrameMessage;
    case StreamEventRelay::Kind::VideoStream:
        return kVideoStreamMessage;
    case StreamEventRelay::Kind::WaveStream:
        break;
    }
    // WaveStream, and any value outside the three kinds, falls through to the wave message name.
    return kWaveStreamMessage;
}

}  // namespace

void StreamEventRelay::post(Kind kind, GstBuffer* buffer)
{
    // fetch_add returns the count before this post; with 8 already waiting, the ninth sees 8,
    // takes its increment back and is dropped.
    if (pending_.fetch_add(1) >= kMostPendingMessages) {
        pending_.fetch_sub(1);
        return;
    }
    GstStructure* structure =
        gst_structure_new(messageName(kind), "buffer", GST_TYPE_BUFFER, buffer, nullptr);
    gst_element_post_message(pipeline_, gst_message_new_application(GST_OBJECT(pipeline_), structure));
}

bool StreamEventRelay::deliver(GstMessage* message, CaptureEvents& events)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_APPLICATION) {
        return false;
    }
    const GstStructure* structure = gst_message_get_structure(message);
    const char* kind = gst_structure_get_name(structure);
    const bool isFrame = std::strcmp(kind, kFrameMessage) == 0;
    const bool isVideo = std::strcmp(kind, kVideoStreamMessage) == 0;
    const bool isWave = std::strcmp(kind, kWaveStreamMessage) == 0;
    if (!isFrame && !isVideo && !isWave) {
        return false;
    }
    // Each recognised message gives back its place in the count, even when its buffer cannot be
    // read below.
    pending_.fetch_sub(1);
    GstBuffer* buffer = nullptr;
    if (!gst_structure_get(structure, "buffer", GST_TYPE_BUFFER, &buffer, nullptr)) {
        return true;
    }
    // gst_structure_get hands out its own reference to the buffer; `owned` releases it on every
    // return below.
    GstBufferPtr owned(buffer);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return true;
    }
    const std::int64_t timestampUs =
        GST_BUFFER_PTS_IS_VALID(buffer) ? static_cast<std::int64_t>(GST_BUFFER_PTS(buffer) / GST_USECOND) : 0;
    if (isFrame) {
        VideoHeader header;
        header.data = map.data;
        header.bytesUsed = map.size;
        header.timestampUs = timestampUs;
        header.flags = GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT) ? 0u : 1u;  // 1: key frame
        events.OnFrame(header);
    } else {
        BufferHeader header;
        header.data = map.data;
        header.bytesUsed = map.size;
        header.timestampUs = timestampUs;
        if (isVideo) {
            events.OnVideoStream(header);
        } else {
            events.OnWaveStream(header);
        }
    }
    gst_buffer_unmap(buffer, &map);
    return true;
}

}  // namespace quintarn
