/*
 * Loads Media Foundation's three DLLs at run time and looks up each entry point the program calls.
 * Any module or entry point that is absent becomes a CaptureError whose text tells the user what
 * to install. The constructor loads all three modules before resolving any entry point, and the
 * modules stay loaded as long as the object does, since the entry points point into them.
 * forProcess keeps one such object for the whole program behind a mutex.
 */
#include "capture/mf/MediaFoundationLibrary.h"

#include "base/win32/Utf16Text.h"
#include "capture/CaptureError.h"

#include <cstring>
#include <mutex>

namespace quintarn {

namespace {

HMODULE loadFromSystemFolder(const wchar_t* name)
{
    // The system folder only: never a DLL of that name beside the program or in the working folder.
    return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

template <typename Entry> void find(HMODULE module, const wchar_t* dll, const char* name, Entry& entry)
{
    const FARPROC found = ::GetProcAddress(module, name);
    if (found == nullptr) {
        throw CaptureError(
            MediaFoundationLibrary::missingText(std::string(name) + " in " + utf8FromUtf16(dll)));
    }
    static_assert(sizeof entry == sizeof found);
    // GetProcAddress returns FARPROC; copying its bits gives the typed pointer without casting
    // between unrelated function pointer types, and the static_assert makes sure both have one
    // size.
    std::memcpy(&entry, &found, sizeof entry);  // the entry point's own type, as the header declares it
}

}  // namespace

std::string MediaFoundationLibrary::missingText(const std::string& what)
{
    return "Windows' Media Foundation, through which Quintarn shows and saves every picture (the test "
           "pattern's too), is not on this computer (" +
           what +
           " is missing). Windows N editions come without it: install the Media Feature Pack (Settings > "
           "Apps > Optional features > Add a feature > Media Feature Pack, or Microsoft's download of it "
           "for your version of Windows), then start Quintarn again.";
}

MediaFoundationLibrary::MediaFoundationLibrary(const DllNames& names)
{
    const auto load = [](UniqueModule& module, const wchar_t* name) {
        module.reset(loadFromSystemFolder(name));
        // A null module means the DLL is not in the system folder or could not be loaded; either
        // way the user is told it is missing.
        if (!module) {
            throw CaptureError(missingText(utf8FromUtf16(name)));
        }
    };
    // Should a later DLL fail, the modules already loaded are freed as the members are destroyed
    // during the throw.
    load(mfplat_, names.mfplat);
    load(mf_, names.mf);
    load(mfreadwrite_, names.mfreadwrite);
    find(mfplat_.get(), names.mfplat, "MFStartup", startup);
    find(mfplat_.get(), names.mfplat, "MFShutdown", shutdown);
    find(mfplat_.get(), names.mfplat, "MFCreateAttributes", createAttributes);
    find(mfplat_.get(), names.mfplat, "MFCreateEventQueue", createEventQueue);
    find(mfplat_.get(), names.mfplat, "MFCreateMediaType", createMediaType);
    find(mfplat_.get(), names.mfplat, "MFCreateMemoryBuffer", createMemoryBuffer);
    find(mfplat_.get(), names.mfplat, "MFCreatePresentationDescriptor", createPresentationDescriptor);
    find(mfplat_.get(), names.mfplat, "MFCreateSample", createSample);
    find(mfplat_.get(), names.mfplat, "MFCreateStreamDescriptor", createStreamDescriptor);
    find(mf_.get(), names.mf, "MFEnumDeviceSources", enumDeviceSources);
    find(mfreadwrite_.get(), names.mfreadwrite, "MFCreateSourceReaderFromMediaSource",
         createSourceReaderFromMediaSource);
}

MediaFoundationLibrary::~MediaFoundationLibrary() = default;

const MediaFoundationLibrary& MediaFoundationLibrary::forProcess()
{
    static std::mutex guard;
    static std::unique_ptr<MediaFoundationLibrary> library;
    const std::lock_guard<std::mutex> lock(guard);
    // A constructor that threw leaves library null, so the next call tries loading again instead
    // of keeping the failure.
    if (!library) {
        library = std::make_unique<MediaFoundationLibrary>();
    }
    return *library;
}

}  // namespace quintarn
