/*
 * Feeds StreamProgressReporter a series of progress reports and reads back what it wrote to a
 * string stream. It checks both styles: separate lines for scripts, and one rewritten line for a
 * terminal, including how a notice ends that line.
 */
#include "reelkiln/StreamProgressReporter.h"

#include <gtest/gtest.h>
#include <sstream>

namespace quintarn::reelkiln {
namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(StreamProgressReporterTest, ForScriptsWritesALineEveryTenthOfTheWay)
{
    std::ostringstream out;
    StreamProgressReporter reporter(out, StreamProgressReporter::Style::Lines);
    for (int done = 0; done <= 250; ++done) {
        // There are 251 reports, for done 0 to 250, and seconds left (250 - done) are given from
        // done 2 on. Report 25 is the 10% line: it reads frame 26, and its 225 s read as 3 min 45
        // s, while done 250 still reads frame 250 of 250.
        reporter.progressed({done, 250, done >= 2 ? std::optional<double>(250 - done) : std::nullopt});
    }
    const std::vector<std::string> lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 11u) << out.str();
    EXPECT_EQ(lines.front(), "Encoding frame 1 of 250 (0%)");
    EXPECT_EQ(lines[1], "Encoding frame 26 of 250 (10%), about 3 min 45 s left");
    EXPECT_EQ(lines.back(), "Encoding frame 250 of 250 (100%), less than a second left");
}

TEST(StreamProgressReporterTest, OnATerminalRewritesOneLineAndEndsItBeforeANotice)
{
    std::ostringstream out;
    StreamProgressReporter reporter(out, StreamProgressReporter::Style::RewrittenLine);
    reporter.progressed({0, 3, std::nullopt});
    reporter.progressed({1, 3, std::nullopt});
    reporter.noticed("TimeLapse_002.BMP: not a BMP file; shown as TimeLapse_001.BMP instead");
    reporter.progressed({3, 3, 0.0});
    const std::string text = out.str();
    // The first newline in the text must be the one just before the notice, so the progress before
    // it stayed on one rewritten line and was ended only for the notice.
    EXPECT_EQ(text.find('\n'), text.find("\nReelkiln: TimeLapse_002.BMP"))
        << text;  // one line, then the notice
    // Done 1 of 3 is written as frame 2 and 33%, after a carriage return that rewrites the line.
    EXPECT_NE(text.find("\rEncoding frame 2 of 3 (33%)"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\n")) << text;
}

}  // namespace
}  // namespace quintarn::reelkiln
