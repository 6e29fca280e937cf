#pragma once

#include "CameraState.h"

#include <string>

namespace quintarn::fakecam {

// A fake camera that is connected (plugged, stalled or failing), with what a real USB camera's node
// would show: a node number that is new at every plug, and a USB port that stays with the camera's id.
struct PresentCamera {
    std::string id;
    std::string displayName;
    CameraState state = CameraState::Plugged;
    // The N of /dev/videoN; from 90 upwards, a new one each time any camera is plugged.
    unsigned nodeNumber = 0;
    // The USB port the camera sits on, from 1; the same for an id for the whole process.
    unsigned usbPort = 0;

    std::string devicePath() const { return "/dev/video" + std::to_string(nodeNumber); }
};

}  // namespace quintarn::fakecam
