#pragma once

#include "reelkiln/ReelkilnView.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace quintarn::reelkiln::testing {

// A window for the tests of Reelkiln's window logic: every control as plain state (shown and
// enabled until told otherwise), the details log's lines as given, the progress bar's values in
// order, and the requests for delivery counted, as they come from other threads.
class RecordingReelkilnView final : public ReelkilnView {
public:
    struct ControlState {
        std::string text;
        std::string toolTip;
        bool shown = true;
        bool enabled = true;
    };
    struct ProgressValue {
        int value = 0;
        int maximum = 0;
        bool operator==(const ProgressValue&) const = default;
    };

    const ControlState& operator[](ReelkilnControl control) const
    {
        return controls_[static_cast<std::size_t>(control)];
    }
    const std::string& title() const { return title_; }
    const std::vector<ProgressValue>& progress() const { return progress_; }
    const std::vector<std::string>& details() const { return details_; }
    const std::vector<std::string>& wholePaths() const { return wholePaths_; }
    // The control that last took the keyboard focus.
    ReelkilnControl focus() const { return focus_; }
    int closeRequests() const { return closeRequests_; }
    // Runs when the logic closes the window, as the toolkit's close event would.
    void setWhenClosed(std::function<void()> whenClosed) { whenClosed_ = std::move(whenClosed); }
    // Waits until delivery was asked for since the last wait, for at most `limit`; whether it was.
    bool waitForDeliveryRequest(std::chrono::milliseconds limit);

    // ReelkilnView.
    void setTitle(const std::string& title) override { title_ = title; }
    void setText(ReelkilnControl control, const std::string& text) override { state(control).text = text; }
    void setToolTip(ReelkilnControl control, const std::string& text) override
    {
        state(control).toolTip = text;
    }
    void setShown(ReelkilnControl control, bool shown) override { state(control).shown = shown; }
    void setEnabled(ReelkilnControl control, bool enabled) override { state(control).enabled = enabled; }
    void setProgress(int value, int maximum) override { progress_.push_back({value, maximum}); }
    void giveFocus(ReelkilnControl control) override { focus_ = control; }
    void keepPathsWhole(const std::vector<std::string>& paths) override { wholePaths_ = paths; }
    void appendDetail(const std::string& line) override { details_.push_back(line); }
    void clearDetails() override { details_.clear(); }
    void closeWindow() override;
    void requestDelivery() override;

private:
    ControlState& state(ReelkilnControl control) { return controls_[static_cast<std::size_t>(control)]; }

    std::array<ControlState, static_cast<std::size_t>(ReelkilnControl::CloseButton) + 1> controls_;
    std::string title_;
    std::vector<ProgressValue> progress_;
    std::vector<std::string> details_;
    std::vector<std::string> wholePaths_;
    ReelkilnControl focus_ = ReelkilnControl::Purpose;
    int closeRequests_ = 0;
    std::function<void()> whenClosed_;

    std::mutex mutex_;
    std::condition_variable requested_;
    bool deliveryRequested_ = false;
};

}  // namespace quintarn::reelkiln::testing
