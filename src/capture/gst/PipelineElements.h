#pragma once

#include "capture/gst/GstPointers.h"

namespace quintarn::PipelineElements {

// Makes an element of `factory` and puts it into `bin`, which owns it. Throws CaptureError when
// the element is not installed.
GstElement* add(GstBin* bin, const char* factory);

// Links two elements of one bin. Throws CaptureError naming both when they do not fit.
void link(GstElement* from, GstElement* to);

GstCapsPtr caps(const char* text);

// An appsink that keeps one buffer at most (the oldest dropped: its queue is unbounded by
// default), not synchronised to the clock and not waiting for a preroll: a live pipeline has none.
void configureNewestOnlySink(GstElement* sink, const GstCaps* caps);

// A queue bounded by time only: up to `seconds` of buffers wait for a busy consumer.
void limitQueueToSeconds(GstElement* queue, unsigned seconds);

}  // namespace quintarn::PipelineElements
