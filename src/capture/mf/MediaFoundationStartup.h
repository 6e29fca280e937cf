#pragma once

#include "base/win32/ComApartment.h"

namespace quintarn {

// Media Foundation on the calling thread (the window's) for as long as the object lives: COM
// first, in the window thread's single-threaded apartment (see ComApartment; Media Foundation's
// objects work from any apartment and call back on threads of their own), then MFStartup;
// MFShutdown and the apartment's end when it goes. Pairs nest, so each part that uses Media
// Foundation may hold one. Throws CaptureError when Media Foundation is missing (Windows N
// editions without the Media Feature Pack: MediaFoundationLibrary::missingText) or cannot start.
class MediaFoundationStartup {
public:
    MediaFoundationStartup();
    ~MediaFoundationStartup();
    MediaFoundationStartup(const MediaFoundationStartup&) = delete;
    MediaFoundationStartup& operator=(const MediaFoundationStartup&) = delete;

private:
    ComApartment apartment_{ComApartment::Kind::SingleThreaded};
};

}  // namespace quintarn
