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

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dl_init\n";
}
