#pragma once

// The fixture of the Media Foundation control's tests: a control over a list of devices, wired to
// sinks and dialogs that record what they see.

#include "MfTestDevices.h"
#include "base/PathText.h"
#include "capture/mf/MfCaptureControl.h"
#include "support/BmpInspection.h"
#include "support/CountingPreviewSink.h"
#include "support/RecordingCaptureEvents.h"
#include "support/ScriptedDialogs.h"
#include "support/TemporaryFolder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quintarn {

class MfControlTest : public ::testing::Test {
protected:
    std::unique_ptr<MfCaptureControl> makeControl(std::vector<std::shared_ptr<MfVideoDevice>> devices)
    {
        MfCaptureControlOptions options;
        options.devices = std::move(devices);
        options.connectTimeoutMs = connectTimeoutMs;
        auto control = std::make_unique<MfCaptureControl>(options);
        control->setEventSink(&events);
        control->setPreviewSink(&preview);
        control->setDialogPort(&dialogs);
        return control;
    }

    std::string framePath(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "TimeLapse_%03d.BMP", number);
        return utf8FromPath(temp.path() / name);
    }

    int connectTimeoutMs = 8000;
    testing::TemporaryFolder temp;
    testing::RecordingEvents events;
    testing::CountingPreviewSink preview;
    testing::ScriptedDialogs dialogs;
};

}  // namespace quintarn
