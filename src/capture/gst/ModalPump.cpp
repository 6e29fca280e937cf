/*
 * Runs one bounded round of GLib's main loop per yield, or sleeps a period when another thread
 * owns the context; yieldUntil repeats rounds until its predicate holds.
 */
#include "capture/gst/ModalPump.h"

#include <glib.h>
#include <thread>

namespace quintarn {

void ModalPump::yieldOnce()
{
    events_.OnYield();
    GMainContext* context = g_main_context_get_thread_default();
    if (context == nullptr) {
        context = g_main_context_default();
    }
    if (!g_main_context_acquire(context)) {
        // Another thread runs the context; just pause.
        std::this_thread::sleep_for(kPeriod);
        return;
    }
    // A self-removing timeout wakes the blocking iteration after at most one period, so each round
    // returns even when nothing else is due.
    GSource* tick = g_timeout_source_new(static_cast<guint>(kPeriod.count()));
    g_source_set_callback(
        tick, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(tick, context);
    g_main_context_iteration(context, TRUE);
    g_source_destroy(tick);
    g_source_unref(tick);
    g_main_context_release(context);
}

void ModalPump::yieldUntil(const std::function<bool()>& done)
{
    while (!done()) {
        yieldOnce();
    }
}

}  // namespace quintarn
