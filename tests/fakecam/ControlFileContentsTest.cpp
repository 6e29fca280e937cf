/*
 * Table-driven checks of ControlFileContents::parse, plus direct tests of camera() and read. Each
 * ParseCase pairs input text with the exact id-to-CameraLine map expected. The whole map is
 * compared, so a line that should have been dropped fails the case as surely as a missing line.
 * The `what` string names a case both in failure output, through PrintTo, and in the generated
 * test name.
 */
#include "ControlFileContents.h"

#include <cctype>
#include <gtest/gtest.h>
#include <ostream>

namespace quintarn::fakecam {
namespace {

struct ParseCase {
    const char* what;
    const char* text;
    std::map<std::string, CameraLine> expected;
};

// What the case is: without it CTest names the case by the parameter's bytes, pointers that differ
// from build to build.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.what;
}

class ControlFileContentsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ControlFileContentsParse, ReadsEveryValidLine)
{
    // A case that expects {} fails if any malformed line gets into the map, because the comparison
    // covers every entry.
    EXPECT_EQ(ControlFileContents::parse(GetParam().text).cameras(), GetParam().expected);
}

const ParseCase parseCases[] = {
    {"empty", "", {}},
    {"default name", "cam1 plugged\n", {{"cam1", {CameraState::Plugged, "Fake Camera cam1"}}}},
    {"name with blanks",
     "desk stalled   Desk  Camera HD  \n",
     {{"desk", {CameraState::Stalled, "Desk  Camera HD"}}}},
    {"failing", "cam2 failing\n", {{"cam2", {CameraState::Failing, "Fake Camera cam2"}}}},
    {"unplugged listed", "a_b-9 unplugged\n", {{"a_b-9", {CameraState::Unplugged, "Fake Camera a_b-9"}}}},
    {"no final line break", "x plugged X", {{"x", {CameraState::Plugged, "X"}}}},
    {"carriage returns",
     "x plugged X\r\ny stalled\r\n",
     {{"x", {CameraState::Plugged, "X"}}, {"y", {CameraState::Stalled, "Fake Camera y"}}}},
    {"comments and blank lines",
     "# cameras\n\n   \nx plugged\n",
     {{"x", {CameraState::Plugged, "Fake Camera x"}}}},
    {"capital letters in id", "Cam plugged\n", {}},
    {"dot in id", "cam.1 plugged\n", {}},
    {"unknown state", "cam running\n", {}},
    {"no state", "cam\n", {}},
    {"later line wins",
     "cam plugged First\ncam stalled Second\n",
     {{"cam", {CameraState::Stalled, "Second"}}}},
    {"bad line between good ones",
     "a plugged\n!! plugged\nb unplugged\n",
     {{"a", {CameraState::Plugged, "Fake Camera a"}}, {"b", {CameraState::Unplugged, "Fake Camera b"}}}},
};

// Each `what` becomes a test name with every character other than a letter or digit replaced by
// '_', e.g. "no final line break" becomes no_final_line_break. GoogleTest rejects duplicate
// parameter names, so each `what` must stay distinct after this mapping.
INSTANTIATE_TEST_SUITE_P(Cases, ControlFileContentsParse, ::testing::ValuesIn(parseCases),
                         [](const auto& caseInfo) {
                             std::string name = caseInfo.param.what;
                             for (char& c : name) {
                                 // The cast to unsigned char is needed because std::isalnum has
                                 // undefined behaviour for negative char values other than EOF.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

TEST(ControlFileContents, CameraMissingFromTheFileIsUnpluggedWithTheDefaultName)
{
    // Only "a" is in the file: "b" must come back unplugged with the default name, while "a" keeps
    // its parsed line.
    const ControlFileContents contents = ControlFileContents::parse("a plugged\n");
    EXPECT_EQ(contents.camera("b"), (CameraLine{CameraState::Unplugged, "Fake Camera b"}));
    EXPECT_EQ(contents.camera("a"), (CameraLine{CameraState::Plugged, "Fake Camera a"}));
}

TEST(ControlFileContents, MissingFileHasNoCameras)
{
    // A path that cannot be opened gives empty contents rather than an error or an exception.
    EXPECT_TRUE(ControlFileContents::read("/nonexistent/quintarn-fakecam-control").cameras().empty());
}

}  // namespace
}  // namespace quintarn::fakecam
