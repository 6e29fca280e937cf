#pragma once

#include "base/glib/GLibPointers.h"

#include <gst/gst.h>
#include <memory>

namespace quintarn {

// Owning pointers for GStreamer's reference-counted handles.
struct GstObjectUnref {
    void operator()(gpointer object) const
    {
        if (object != nullptr) {
            gst_object_unref(object);
        }
    }
};
struct GstCapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
struct GstSampleUnref {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
struct GstMessageUnref {
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
struct GstBufferUnref {
    void operator()(GstBuffer* buffer) const { gst_buffer_unref(buffer); }
};
struct GstStructureFree {
    void operator()(GstStructure* structure) const { gst_structure_free(structure); }
};

using GstElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using GstBusPtr = std::unique_ptr<GstBus, GstObjectUnref>;
using GstPadPtr = std::unique_ptr<GstPad, GstObjectUnref>;
using GstDevicePtr = std::unique_ptr<GstDevice, GstObjectUnref>;
using GstDeviceMonitorPtr = std::unique_ptr<GstDeviceMonitor, GstObjectUnref>;
using GstCapsPtr = std::unique_ptr<GstCaps, GstCapsUnref>;
using GstSamplePtr = std::unique_ptr<GstSample, GstSampleUnref>;
using GstMessagePtr = std::unique_ptr<GstMessage, GstMessageUnref>;
using GstBufferPtr = std::unique_ptr<GstBuffer, GstBufferUnref>;
using GstStructurePtr = std::unique_ptr<GstStructure, GstStructureFree>;

// Takes ownership of a new object, sinking its floating reference if it has one, so that the
// pointer holds exactly one reference whatever the factory returned.
template <typename T> std::unique_ptr<T, GstObjectUnref> adoptGstObject(T* object)
{
    if (object != nullptr) {
        gst_object_ref_sink(object);
    }
    return std::unique_ptr<T, GstObjectUnref>(object);
}

// A second owner of an object someone else holds.
template <typename T> std::unique_ptr<T, GstObjectUnref> shareGstObject(T* object)
{
    if (object != nullptr) {
        gst_object_ref(object);
    }
    return std::unique_ptr<T, GstObjectUnref>(object);
}

}  // namespace quintarn
