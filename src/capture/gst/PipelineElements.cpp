/*
 * Small helpers that build pipeline pieces and turn GStreamer's failures into CaptureError with
 * the element's name.
 */
#include "capture/gst/PipelineElements.h"

#include "capture/CaptureError.h"

#include <string>

namespace quintarn::PipelineElements {

GstElement* add(GstBin* bin, const char* factory)
{
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (element == nullptr) {
        throw CaptureError(std::string("The GStreamer element \"") + factory + "\" is not installed");
    }
    gst_bin_add(bin, element);  // the bin takes the floating reference
    return element;
}

void link(GstElement* from, GstElement* to)
{
    if (!gst_element_link(from, to)) {
        GCharPtr fromName(gst_element_get_name(from));
        GCharPtr toName(gst_element_get_name(to));
        throw CaptureError(std::string("Cannot link the GStreamer elements ") + fromName.get() + " and " +
                           toName.get());
    }
}

GstCapsPtr caps(const char* text)
{
    return GstCapsPtr(gst_caps_from_string(text));
}

void configureNewestOnlySink(GstElement* sink, const GstCaps* caps)
{
    // One buffer with drop keeps only the newest; sync off hands buffers over at once; async off
    // needs no preroll to change state; no last sample means no extra reference held.
    g_object_set(sink, "max-buffers", 1u, "drop", TRUE, "sync", FALSE, "async", FALSE, "enable-last-sample",
                 FALSE, "caps", caps, nullptr);
}

void limitQueueToSeconds(GstElement* queue, unsigned seconds)
{
    // Zeros lift the buffer and byte limits, leaving time alone: 2 seconds gives a max-size-time
    // of 2000000000 ns.
    g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
                 guint64{seconds} * GST_SECOND, nullptr);
}

}  // namespace quintarn::PipelineElements
