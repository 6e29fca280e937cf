/*
 * Stands in for the device dialogs in tests: each show or confirm call records what it was given
 * and returns the answer a test set beforehand, with no window opened. The source dialog instead
 * hands the live control set to onSourceDialog, so a test can change device settings as a user
 * would. Device names and confirmation paths build up across calls, while every other recorded
 * input keeps only the last call's values.
 */
#pragma once

#include "capture/DeviceDialogPort.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quintarn::testing {

// A dialog port that answers as a scripted user would and records what it was shown.
class ScriptedDialogs : public DeviceDialogPort {
public:
    // Records the name before running the hook, so a hook that throws still leaves the call
    // counted; with no hook set, the controls are left as they are.
    void showSourceDialog(const std::string& deviceName, DeviceControlSet& controls) override
    {
        sourceDialogs.push_back(deviceName);
        if (onSourceDialog) {
            onSourceDialog(controls);
        }
    }
    std::optional<VideoFormat> showFormatDialog(const std::string&, const std::vector<VideoFormat>& offered,
                                                const VideoFormat& current) override
    {
        offeredFormats = offered;
        shownFormat = current;
        return formatAnswer;
    }
    std::optional<DisplayOptions> showDisplayDialog(const DisplayOptions& current) override
    {
        shownDisplay = current;
        return displayAnswer;
    }
    std::optional<CompressionOptions> showCompressionDialog(const std::vector<EncoderChoice>& encoders,
                                                            const CompressionOptions& current) override
    {
        offeredEncoders = encoders;
        shownCompression = current;
        return compressionAnswer;
    }
    // The current audio options are not recorded, unlike the current values the other dialogs
    // keep.
    std::optional<AudioOptions> showAudioDialog(const std::vector<AudioSourceChoice>& sources,
                                                const AudioOptions&) override
    {
        offeredAudioSources = sources;
        return audioAnswer;
    }
    bool confirmCapture(const std::string& path) override
    {
        confirmations.push_back(path);
        return confirmAnswer;
    }

    std::vector<std::string> sourceDialogs;
    std::function<void(DeviceControlSet&)> onSourceDialog;
    std::vector<VideoFormat> offeredFormats;
    VideoFormat shownFormat;
    std::optional<VideoFormat> formatAnswer;
    DisplayOptions shownDisplay;
    std::optional<DisplayOptions> displayAnswer;
    std::vector<EncoderChoice> offeredEncoders;
    CompressionOptions shownCompression;
    std::optional<CompressionOptions> compressionAnswer;
    std::vector<AudioSourceChoice> offeredAudioSources;
    std::optional<AudioOptions> audioAnswer;
    std::vector<std::string> confirmations;
    // Defaults to true, so a test that sets nothing sees every capture confirmed.
    bool confirmAnswer = true;
};

}  // namespace quintarn::testing
