/*
 * Runs one encoding job with its progress on the messages stream, then reports the outcome. A new
 * or reused video's path goes alone on a line to the result stream, which is flushed at once. Any
 * other outcome writes only its message, so a script reading the result gets either a path or
 * nothing.
 */
#include "reelkiln/HeadlessEncoding.h"

#include "base/PathText.h"
#include "reelkiln/EncodingJob.h"

namespace quintarn::reelkiln {

EncodingOutcome HeadlessEncoding::run(const EncodingSettings& settings, std::ostream& messages,
                                      std::ostream& result, StreamProgressReporter::Style style,
                                      std::stop_token stop)
{
    StreamProgressReporter reporter(messages, style);
    EncodingJob job(settings, reporter);
    const EncodingOutcome outcome = job.run(stop);
    // Ends the progress line first, so that a line rewritten in place is not run into by the
    // messages below.
    reporter.endLine();
    if (outcome.status == EncodingStatus::Finished) {
        messages << "Reelkiln: video saved: " << utf8FromPath(outcome.video) << '\n';
        result << utf8FromPath(outcome.video) << '\n';
        result.flush();
    } else if (outcome.status == EncodingStatus::AlreadyMade) {
        messages << "Reelkiln: " << outcome.message << ": " << utf8FromPath(outcome.video)
                 << " (--output FILE makes another)\n";
        result << utf8FromPath(outcome.video) << '\n';
        result.flush();
    } else {
        messages << "Reelkiln: " << outcome.message << '\n';
    }
    messages.flush();
    return outcome;
}

}  // namespace quintarn::reelkiln
