/*
 * Makes the test tone as a single live audiotestsrc playing 440 Hz at a tenth of full volume, or
 * null if the element cannot be made.
 */
#include "capture/gst/TestToneDevice.h"

namespace quintarn {

std::string TestToneDevice::displayName() const
{
    return "Test Tone";
}

GstElementPtr TestToneDevice::createSource()
{
    GstElementPtr source = adoptGstObject(gst_element_factory_make("audiotestsrc", nullptr));
    if (source) {
        g_object_set(source.get(), "is-live", TRUE, "freq", 440.0, "volume", 0.1, nullptr);
    }
    return source;
}

}  // namespace quintarn
