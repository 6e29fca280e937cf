/*
 * Records each report an encoding job makes into public fields: the frame selection, frame count,
 * size and intended video path are overwritten by the latest call, while progress reports and
 * notices are appended in arrival order. Progress and notices are also passed to optional
 * callbacks after being stored, so a test can react while the job runs, and hasNoticeWith searches
 * the kept notices afterwards.
 */
#pragma once

#include "reelkiln/EncodingObserver.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quintarn::reelkiln::testing {

// Keeps everything an encoding job reports, for tests to look at afterwards.
class RecordingEncodingObserver : public EncodingObserver {
public:
    void framesChosen(const FrameSelection& chosen) override { selection = chosen; }
    void encodingStarted(int count, int width, int height, const std::filesystem::path& video) override
    {
        frameCount = count;
        videoWidth = width;
        videoHeight = height;
        intendedVideo = video;
    }
    void progressed(const EncodingProgress& progress) override
    {
        progressReports.push_back(progress);
        // The callback runs only after the report is stored, so it already finds it in
        // progressReports.
        if (onProgress) {
            onProgress(progress);
        }
    }
    void noticed(const std::string& notice) override
    {
        notices.push_back(notice);
        if (onNotice) {
            onNotice(notice);
        }
    }

    // True when some notice contains every one of `parts`.
    bool hasNoticeWith(std::initializer_list<std::string> parts) const
    {
        for (const std::string& notice : notices) {
            bool all = true;
            for (const std::string& part : parts) {
                // Parts match as substrings; with an empty list any stored notice counts as a
                // match, and with no notices the result is false.
                all = all && notice.find(part) != std::string::npos;
            }
            if (all) {
                return true;
            }
        }
        return false;
    }

    std::optional<FrameSelection> selection;
    int frameCount = 0;
    int videoWidth = 0;
    int videoHeight = 0;
    std::filesystem::path intendedVideo;
    std::vector<EncodingProgress> progressReports;
    std::vector<std::string> notices;
    std::function<void(const std::string&)> onNotice;
    std::function<void(const EncodingProgress&)> onProgress;
};

}  // namespace quintarn::reelkiln::testing
