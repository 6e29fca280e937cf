#pragma once

#include "reelkiln/EncodingObserver.h"

#include <ostream>

namespace quintarn::reelkiln {

// Tells a text stream (standard error, for scripts and terminals) how the encoding goes. On a
// terminal one line is rewritten in place; elsewhere a new line comes every tenth of the way.
class StreamProgressReporter : public EncodingObserver {
public:
    enum class Style { RewrittenLine, Lines };

    StreamProgressReporter(std::ostream& out, Style style) : out_(out), style_(style) {}

    void framesChosen(const FrameSelection& selection) override;
    void encodingStarted(int frameCount, int width, int height, const std::filesystem::path& video) override;
    void progressed(const EncodingProgress& progress) override;
    void noticed(const std::string& notice) override;

    // Ends a rewritten progress line, so that what follows starts on a line of its own.
    void endLine();

private:
    std::ostream& out_;
    const Style style_;
    bool lineOpen_ = false;
    int lastTenth_ = -1;
};

}  // namespace quintarn::reelkiln
