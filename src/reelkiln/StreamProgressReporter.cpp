/*
 * Writes each encoding event to the stream as text, flushing each time so that scripts see it at
 * once. In RewrittenLine style, progress overwrites one line with a carriage return, and lineOpen_
 * remembers that the line has no newline yet; endLine closes it after the last frame or before a
 * notice. In Lines style, lastTenth_ keeps the last printed tenth, so only a new tenth or the end
 * prints a line.
 */
#include "reelkiln/StreamProgressReporter.h"

#include "base/PathText.h"
#include "reelkiln/TimeLeftEstimator.h"

#include <algorithm>

namespace quintarn::reelkiln {

void StreamProgressReporter::framesChosen(const FrameSelection& selection)
{
    for (const std::string& line : selection.describe()) {
        out_ << "Reelkiln: " << line << '\n';
    }
    out_.flush();
}

void StreamProgressReporter::encodingStarted(int frameCount, int width, int height,
                                             const std::filesystem::path& video)
{
    out_ << "Reelkiln: encoding " << frameCount << (frameCount == 1 ? " frame" : " frames") << " into a "
         << width << " x " << height << " H.264 video: " << utf8FromPath(video) << '\n';
    out_.flush();
}

void StreamProgressReporter::progressed(const EncodingProgress& progress)
{
    // A frame count of 0 gives 100 rather than dividing by zero; 37 of 120 gives 30%.
    const int percent = progress.frameCount > 0 ? progress.frameNumber * 100 / progress.frameCount : 100;
    // The frame being encoded is the one after those already in the file.
    const int current = std::min(progress.frameNumber + 1, progress.frameCount);
    std::string line = "Encoding frame " + std::to_string(current) + " of " +
                       std::to_string(progress.frameCount) + " (" + std::to_string(percent) + "%)";
    if (progress.secondsLeft) {
        line += ", " + TimeLeftEstimator::describe(*progress.secondsLeft);
    }
    if (style_ == Style::RewrittenLine) {
        // Trailing spaces wipe what a longer earlier line left behind.
        out_ << '\r' << line << "          ";
        lineOpen_ = true;
        // After the last frame the line is closed, so later output starts fresh.
        if (progress.frameNumber >= progress.frameCount) {
            endLine();
        }
    } else {
        const int tenth = percent / 10;
        // 37 of 120 is tenth 3; lastTenth_ starts at -1, so the first call always prints.
        if (tenth == lastTenth_ && progress.frameNumber < progress.frameCount) {
            return;
        }
        lastTenth_ = tenth;
        out_ << line << '\n';
    }
    out_.flush();
}

void StreamProgressReporter::noticed(const std::string& notice)
{
    endLine();
    out_ << "Reelkiln: " << notice << '\n';
    out_.flush();
}

void StreamProgressReporter::endLine()
{
    if (lineOpen_) {
        out_ << '\n';
        lineOpen_ = false;
    }
}

}  // namespace quintarn::reelkiln
