#include "capture/mf/MediaFoundationStartup.h"

#include "capture/mf/MfError.h"

#include <mfapi.h>

namespace quintarn {

MediaFoundationStartup::MediaFoundationStartup()
{
    MfError::check(::MFStartup(MF_VERSION, MFSTARTUP_NOSOCKET), "Media Foundation cannot start");
}

MediaFoundationStartup::~MediaFoundationStartup()
{
    ::MFShutdown();
}

}  // namespace quintarn
