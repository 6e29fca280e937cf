/*
 * Writes the capture control's reports into the panel's two labels. The run's lost-frame line is
 * kept under any status text that follows, until an empty line clears it. dockAndLayOut sizes the
 * panel and its labels from the window's client size.
 */
#include "face/StatusPanel.h"

#include <cmath>
#include <cstdio>

namespace quintarn {

void StatusPanel::showStatus(std::int32_t code, const std::string& text)
{
    setCodeText("StatusCode: " + std::to_string(code));
    // Code 0 changes only the code label; the text label keeps its last text.
    if (code != 0) {
        setStatusText(text);
    }
}

void StatusPanel::showError(std::int32_t code, const std::string& text)
{
    // An error with code 0 changes nothing.
    if (code != 0) {
        setStatusText("Error " + text);
    }
}

void StatusPanel::setStatusText(const std::string& text)
{
    // For example, "Capturing" with "3 frames lost" kept becomes "Capturing\n3 frames lost".
    view_.setText(ControlId::lblStatusString, lostFrames_.empty() ? text : text + '\n' + lostFrames_);
    view_.repaintNow(ControlId::lblStatusString);
}

void StatusPanel::reportLostFrames(const std::string& line)
{
    lostFrames_ = line;
    if (line.empty()) {
        return;  // a new run: nothing lost yet
    }
    // The line replaces the label's text outright; a later setStatusText puts it under the new
    // text.
    view_.setText(ControlId::lblStatusString, lostFrames_);
    view_.repaintNow(ControlId::lblStatusString);
    std::fprintf(stderr, "Quintarn: %s\n", line.c_str());
}

void StatusPanel::setCodeText(const std::string& text)
{
    view_.setText(ControlId::lblStatusCode, text);
    view_.repaintNow(ControlId::lblStatusCode);
}

void StatusPanel::dockAndLayOut()
{
    const PixelSize window = view_.clientSize();
    // The height is read from the panel's current place, so it never changes here.
    const int heightPixels = view_.place(ControlId::picStatus).height;
    view_.setPlace(ControlId::picStatus, {0, window.height - heightPixels, window.width, heightPixels});
    // Rounded half away from zero, as the layout's quarters were always rounded.
    const int codeWidth = static_cast<int>(std::lround(window.width * 0.25));
    const int textWidth = static_cast<int>(std::lround(window.width * 0.75));
    view_.setPlace(ControlId::lblStatusCode, {0, 0, codeWidth, heightPixels});
    view_.setPlace(ControlId::lblStatusString, {codeWidth, 0, textWidth, heightPixels});
}

}  // namespace quintarn
