/*
 * Probes GStreamer's registry for each candidate encoder factory, keeping the ones found in their
 * fixed order, then always appends the uncompressed choice.
 */
#include "capture/gst/EncoderCatalog.h"

#include <gst/gst.h>
#include <utility>

namespace quintarn {

std::vector<EncoderChoice> EncoderCatalog::available()
{
    std::vector<EncoderChoice> encoders;
    for (const auto& [factory, name] :
         {std::pair{"jpegenc", "Motion-JPEG"}, std::pair{"avenc_mpeg4", "MPEG-4 Part 2"}}) {
        GstPluginFeature* feature = GST_PLUGIN_FEATURE(gst_element_factory_find(factory));
        if (feature != nullptr) {
            // The lookup's reference is only needed to prove that the factory exists.
            gst_object_unref(feature);
            encoders.push_back({factory, name});
        }
    }
    encoders.push_back({"uncompressed", "Uncompressed (YUV 4:2:0)"});
    return encoders;
}

}  // namespace quintarn
