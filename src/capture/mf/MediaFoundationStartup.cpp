#include "capture/mf/MediaFoundationStartup.h"

#include "capture/mf/MediaFoundationLibrary.h"
#include "capture/mf/MfError.h"

#include <mfapi.h>

namespace quintarn {

MediaFoundationStartup::MediaFoundationStartup()
{
    // Loading it first: where it is missing, the user learns what to install (CaptureError).
    MfError::check(MediaFoundationLibrary::forProcess().startup(MF_VERSION, MFSTARTUP_NOSOCKET),
                   "Media Foundation cannot start");
}

MediaFoundationStartup::~MediaFoundationStartup()
{
    MediaFoundationLibrary::forProcess().shutdown();
}

}  // namespace quintarn
