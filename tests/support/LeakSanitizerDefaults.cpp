// Sanitizer defaults for tests that run GStreamer pipelines.
//
// GLib's quark table starts as one 16 KiB block allocated in the library's constructor. When
// more than 2,048 quarks exist (playbin and its plugins register many), GLib moves the table to a
// larger block and deliberately never frees the old one, since lock-free readers may still hold
// it. That block is not ours to free; every other leak is still reported. GLib is built without
// frame pointers, so the allocation's full stack (down to the constructor) needs the slow unwinder.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

// Tests that load the test-only camera plugin read GStreamer's plugins into their own process for
// the registry (GST_REGISTRY_FORK=no): what the system's plugins keep from that scan for the life
// of the process is theirs, not ours; so is the PulseAudio device provider's client context, made
// when the machine's own device list is read (the program's e2e runs suppress the same).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dl_init\nleak:gst_update_registry\nleak:pa_context_new_with_proplist\n";
}
