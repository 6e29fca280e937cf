/*
 * Shared helpers for the GStreamer capture tests: a bounded pump of GLib's default main context, a
 * way to run an external program and capture its standard output, and a device whose source is
 * either the test pattern's or a bin parsed from a gst-launch description. ScriptedDevice keeps a
 * shared reference to the last source createSource made. postReadError posts its error message
 * from that element, so it relies on an earlier successful createSource.
 */
#include "CaptureTestSupport.h"

#include "base/glib/GLibPointers.h"
#include "capture/gst/GstPointers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace quintarn::testing {

bool pumpMainContextUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    GMainContext* context = g_main_context_default();
    // `done` is checked before the deadline, so a condition that holds exactly at the deadline
    // still returns true. A zero timeout still evaluates `done` once.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Dispatch what is ready, else wait for at most 5 ms for something to become ready.
        if (!g_main_context_iteration(context, FALSE)) {
            // A blocking iteration with nothing ready could sleep indefinitely. This 5 ms timeout
            // source guarantees a wake-up, so the deadline is rechecked at most about 5 ms late.
            GSource* tick = g_timeout_source_new(5);
            g_source_set_callback(
                tick, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
            g_source_attach(tick, context);
            g_main_context_iteration(context, TRUE);
            // Destroying detaches the source in case it did not fire, and the unref drops the
            // reference g_timeout_source_new returned.
            g_source_destroy(tick);
            g_source_unref(tick);
        }
    }
    return true;
}

std::optional<std::string> runProgram(const std::vector<std::string>& argv)
{
    std::vector<gchar*> arguments;
    for (const std::string& argument : argv) {
        // The pointers borrow the buffers of `argv`'s strings, which stay valid for the call.
        // g_spawn_sync wants non-const gchar**, terminated by the nullptr pushed below.
        arguments.push_back(const_cast<gchar*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    gchar* rawOutput = nullptr;
    gint status = 0;
    GError* rawError = nullptr;
    const gboolean ran =
        g_spawn_sync(nullptr, arguments.data(), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                     nullptr, &rawOutput, nullptr, &status, &rawError);
    // Both out-parameters are wrapped before any return, so they are freed on every path,
    // including a failed spawn.
    const GErrorPtr error(rawError);
    const GCharPtr output(rawOutput);
    std::string text = output ? output.get() : "";
    // A program that ran but exited non-zero or was killed also yields nullopt, and its output is
    // discarded.
    if (!ran || !g_spawn_check_wait_status(status, nullptr)) {
        return std::nullopt;
    }
    return text;
}

ScriptedDevice::ScriptedDevice(std::string name, std::string launchDescription)
    : name_(std::move(name)), launchDescription_(std::move(launchDescription))
{
}

GstElementPtr ScriptedDevice::createSource(const VideoFormat& format)
{
    GstElementPtr source;
    if (launchDescription_.empty()) {
        source = pattern_.createSource(format);
    } else {
        GError* rawError = nullptr;
        // TRUE ghost-pads the bin's unlinked pads, so the parsed bin links like a single source
        // element.
        source = adoptGstObject(gst_parse_bin_from_description(launchDescription_.c_str(), TRUE, &rawError));
        if (const GErrorPtr error(rawError); error) {
            return nullptr;
        }
    }
    // Set only when a source was made. The shared reference keeps the element alive for
    // postReadError even after the pipeline releases it.
    lastSource_ = shareGstObject(source.get());
    return source;
}

void ScriptedDevice::postReadError()
{
    const GErrorPtr error(
        g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, "Could not read from resource."));
    // A message posted on an element travels up to the bus of the pipeline that contains it.
    gst_element_post_message(lastSource_.get(),
                             gst_message_new_error(GST_OBJECT(lastSource_.get()), error.get(),
                                                   "poll error 1: No such device (19)"));
}

}  // namespace quintarn::testing
