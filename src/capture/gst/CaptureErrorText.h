#pragma once

#include <gst/gst.h>
#include <string>

namespace quintarn {

// GStreamer's error about a camera in plain words: what happened first ("The camera HD Webcam
// was disconnected"), then, for whoever reads further, GStreamer's own message. One table of
// rules, first match wins; the debug text (the system's reason, but also source files, lines and
// element paths) helps choose the rule but never reaches the words a user sees: debugNote gives
// it for the program's standard error. An error no rule knows is said to be the camera's, with
// GStreamer's message.
class CaptureErrorText {
public:
    // `domain`, `code` and `message` of the GError, `debug` its debug text (may be empty);
    // `onUsb` whether the device sits on USB, whose bandwidth may be what the driver ran out of.
    static std::string describe(GQuark domain, int code, const std::string& message, const std::string& debug,
                                const std::string& deviceName, bool onUsb);
    // The same for an ERROR message of a pipeline.
    static std::string describe(GstMessage* error, const std::string& deviceName, bool onUsb);
    // The ERROR message's debug text as one line naming the device, for standard error; empty
    // when it has none.
    static std::string debugNote(GstMessage* error, const std::string& deviceName);
};

}  // namespace quintarn
