#include "capture/gst/CaptureErrorText.h"

#include "capture/gst/GstPointers.h"

#include <algorithm>
#include <array>

namespace quintarn {
namespace {

constexpr int kAnyCode = -1;

struct Rule {
    GQuark (*domain)();
    int code;              // kAnyCode for every code of the domain
    const char* clue;      // found in the message or the debug text; empty for any
    const char* sentence;  // "%s" stands for the device's name
    // The sentence for a device that is not on USB, where the sentence speaks of USB; null for
    // the same sentence.
    const char* offUsb = nullptr;
};

constexpr const char* kTooMuchForUsb =
    "The camera %s cannot send this picture size at this rate over its USB connection: choose a smaller "
    "size or a lower rate, or plug the camera into another USB port";
constexpr const char* kCannotStartStreaming =
    "The camera %s could not start sending pictures at this size and rate: choose a smaller size or a "
    "lower rate";

// Ordered from the most particular: what v4l2src (GStreamer 1.22) and pipewiresrc post.
const std::array<Rule, 12> kRules{{
    // v4l2src when a buffer pool cannot start: mostly a USB bus without the bandwidth the size and
    // rate need (the driver's ENOSPC).
    // The driver refusing REQBUFS or STREAMON ends the same way on any bus, without the USB hint.
    {gst_resource_error_quark, kAnyCode, "Failed to allocate required memory", kTooMuchForUsb,
     kCannotStartStreaming},
    {gst_resource_error_quark, kAnyCode, "No space left on device", kTooMuchForUsb, kCannotStartStreaming},
    {gst_resource_error_quark, GST_RESOURCE_ERROR_BUSY, "",
     "The camera %s is in use by another program (a browser or a video call?): close it there, then choose "
     "the camera again"},
    {gst_resource_error_quark, kAnyCode, "Device or resource busy",
     "The camera %s is in use by another program (a browser or a video call?): close it there, then choose "
     "the camera again"},
    {gst_resource_error_quark, kAnyCode, "Permission denied",
     "This user may not open the camera %s: permission denied (on most systems a member of the group "
     "\"video\" may)"},
    // ENODEV: the node is going, as it does when a camera leaves the bus. Any other read error
    // comes from a camera that is still there.
    {gst_resource_error_quark, kAnyCode, "No such device", "The camera %s was disconnected"},
    {gst_resource_error_quark, GST_RESOURCE_ERROR_READ, "", "The camera %s failed while sending pictures"},
    {gst_resource_error_quark, GST_RESOURCE_ERROR_NOT_FOUND, "", "The camera %s was not found"},
    {gst_resource_error_quark, GST_RESOURCE_ERROR_SETTINGS, "", "The camera %s refused its settings"},
    {gst_stream_error_quark, kAnyCode, "not-negotiated", "The camera %s refused the picture format"},
    {gst_stream_error_quark, GST_STREAM_ERROR_DECODE, "",
     "The pictures from the camera %s cannot be decoded"},
    {gst_stream_error_quark, GST_STREAM_ERROR_FAILED, "", "The camera %s stopped sending pictures"},
}};

bool contains(const std::string& text, const char* clue)
{
    return text.find(clue) != std::string::npos;
}

std::string sentenceFor(const Rule& rule, const std::string& deviceName, bool onUsb)
{
    std::string sentence = !onUsb && rule.offUsb != nullptr ? rule.offUsb : rule.sentence;
    const auto at = sentence.find("%s");
    return sentence.replace(at, 2, deviceName);
}

}  // namespace

std::string CaptureErrorText::describe(GQuark domain, int code, const std::string& message,
                                       const std::string& debug, const std::string& deviceName, bool onUsb)
{
    for (const Rule& rule : kRules) {
        if (rule.domain() != domain || (rule.code != kAnyCode && rule.code != code)) {
            continue;
        }
        if (*rule.clue != '\0' && !contains(message, rule.clue) && !contains(debug, rule.clue)) {
            continue;
        }
        // GStreamer's message after it, for whoever reads further. Its debug text (source files,
        // lines, element paths) is a developer's: it only chooses the rule (debugNote tells it).
        return sentenceFor(rule, deviceName, onUsb) + " (" + message + ")";
    }
    return "The camera " + deviceName + " reported an error (" + message + ")";
}

std::string CaptureErrorText::debugNote(GstMessage* error, const std::string& deviceName)
{
    GError* rawError = nullptr;
    gchar* rawDebug = nullptr;
    gst_message_parse_error(error, &rawError, &rawDebug);
    GErrorPtr parsed(rawError);
    GCharPtr debug(rawDebug);
    if (!debug || *debug.get() == '\0') {
        return {};
    }
    std::string text = debug.get();
    std::replace(text.begin(), text.end(), '\n', ' ');  // a line break follows the element's path
    return "GStreamer's debug text of the error of " + deviceName + ": " + text;
}

std::string CaptureErrorText::describe(GstMessage* error, const std::string& deviceName, bool onUsb)
{
    GError* rawError = nullptr;
    gchar* rawDebug = nullptr;
    gst_message_parse_error(error, &rawError, &rawDebug);
    GErrorPtr parsed(rawError);
    GCharPtr debug(rawDebug);
    if (!parsed) {
        return "Unknown GStreamer error";
    }
    return describe(parsed->domain, parsed->code, parsed->message != nullptr ? parsed->message : "",
                    debug ? debug.get() : "", deviceName, onUsb);
}

}  // namespace quintarn
