#pragma once

#include "capture/DeviceDialogPort.h"

namespace quintarn {

// The control's settings, held once: the property accessors, the dialogs and the parts that
// apply them (preview, recording) all read this record.
struct CaptureSettings {
    bool autoSize = true;  // the preview area follows the video's size
    bool captureAudio = false;
    bool preciseCaptureControl = false;  // a capture waits for ProceedCapture after its preroll
    bool confirmCapture = false;         // the user is asked before a capture starts
    bool frameEventsEnabled = false;     // OnFrame for every picture
    DisplayOptions display;              // preview on, stretched, centred, its highest rate
    CompressionOptions compression;
    AudioOptions audio;
};

}  // namespace quintarn
