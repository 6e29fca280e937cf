#pragma once

#include "engine/FrameLossReport.h"
#include "face/WindowView.h"

#include <cstdint>
#include <string>

namespace quintarn {

// The status panel picStatus: a strip docked along the window's bottom edge, zero pixels high and
// hidden, so nothing of it is seen; its two labels still carry the capture control's last status
// code (lblStatusCode) and its last status or error text (lblStatusString). Every write repaints
// its label at once, since reports can arrive while the control holds the window's thread inside
// one of its calls.
//
// Lost frames of a run are named in its text too, and stay there under later reports until the
// next run starts; they are also written to the standard error, where a run left alone for a night
// leaves them in the journal.
class StatusPanel final : public FrameLossReport {
public:
    explicit StatusPanel(WindowView& view) : view_(view) {}

    // A status report: the code always, the text only for a code other than 0.
    void showStatus(std::int32_t code, const std::string& text);
    // An error report: "Error " and the text, for a code other than 0; the code is not shown.
    void showError(std::int32_t code, const std::string& text);
    // Puts text into the text label (the run's lost frames under it) and repaints it at once.
    void setStatusText(const std::string& text);
    void setCodeText(const std::string& text);
    void reportLostFrames(const std::string& line) override;

    // Keeps the panel along the bottom edge of the window, its height unchanged, and gives the
    // code label the left quarter and the text label the other three quarters.
    void dockAndLayOut();

private:
    WindowView& view_;
    std::string lostFrames_;  // the run's lost frames, kept under later reports
};

}  // namespace quintarn
