#pragma once

#include "CameraState.h"

#include <string>

namespace quintarn::fakecam {

// One camera as the control file describes it.
struct CameraLine {
    CameraState state = CameraState::Unplugged;
    std::string displayName;

    bool operator==(const CameraLine&) const = default;
};

}  // namespace quintarn::fakecam
