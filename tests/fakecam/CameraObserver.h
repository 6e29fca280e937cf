#pragma once

#include "PresentCamera.h"

#include <string>

namespace quintarn::fakecam {

// Told when fake cameras are connected and disconnected. Called on the thread that read the
// control file, one call at a time.
class CameraObserver {
public:
    virtual ~CameraObserver() = default;
    virtual void cameraPlugged(const PresentCamera& camera) = 0;
    virtual void cameraUnplugged(const std::string& id) = 0;
};

}  // namespace quintarn::fakecam
