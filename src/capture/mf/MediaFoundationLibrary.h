#pragma once

#include <memory>
#include <mfapi.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <string>
#include <type_traits>
#include <windows.h>

namespace quintarn {

// Media Foundation's DLLs, each looked for in the system folder only.
struct MediaFoundationDllNames {
    const wchar_t* mfplat = L"mfplat.dll";
    const wchar_t* mf = L"mf.dll";
    const wchar_t* mfreadwrite = L"mfreadwrite.dll";
};

// Media Foundation's entry points, found at run time rather than imported: Windows "N" and "KN"
// editions have no Media Foundation until the user installs the Media Feature Pack, and a program
// that imports its DLLs would not start there at all, the loader's error being all the user sees.
// Every picture, the test pattern's too, goes through it: the test pattern is a media source read
// by Media Foundation's source reader (mfreadwrite.dll), its samples and buffers are mfplat.dll's;
// only the list of cameras is mf.dll's. So without it nothing can be captured, and the program
// says so (see missingText) instead of failing to start unexplained.
class MediaFoundationLibrary {
public:
    using DllNames = MediaFoundationDllNames;

    // Loads the three and finds each entry point. Throws CaptureError with missingText when one is
    // not there.
    explicit MediaFoundationLibrary(const DllNames& names = {});
    ~MediaFoundationLibrary();
    MediaFoundationLibrary(const MediaFoundationLibrary&) = delete;
    MediaFoundationLibrary& operator=(const MediaFoundationLibrary&) = delete;

    // The program's one library, loaded by the first call (MediaFoundationStartup's) and kept
    // until the program ends. Throws as the constructor does while it cannot be loaded.
    static const MediaFoundationLibrary& forProcess();

    // What the user is told when `what` ("mfplat.dll", or "MFStartup in mfplat.dll") is missing.
    static std::string missingText(const std::string& what);

    decltype(&::MFStartup) startup = nullptr;
    decltype(&::MFShutdown) shutdown = nullptr;
    decltype(&::MFCreateAttributes) createAttributes = nullptr;
    decltype(&::MFCreateEventQueue) createEventQueue = nullptr;
    decltype(&::MFCreateMediaType) createMediaType = nullptr;
    decltype(&::MFCreateMemoryBuffer) createMemoryBuffer = nullptr;
    decltype(&::MFCreatePresentationDescriptor) createPresentationDescriptor = nullptr;
    decltype(&::MFCreateSample) createSample = nullptr;
    decltype(&::MFCreateStreamDescriptor) createStreamDescriptor = nullptr;
    decltype(&::MFEnumDeviceSources) enumDeviceSources = nullptr;
    decltype(&::MFCreateSourceReaderFromMediaSource) createSourceReaderFromMediaSource = nullptr;

private:
    struct ModuleFreer {
        void operator()(HMODULE module) const { ::FreeLibrary(module); }
    };
    using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

    UniqueModule mfplat_;
    UniqueModule mf_;
    UniqueModule mfreadwrite_;
};

}  // namespace quintarn
