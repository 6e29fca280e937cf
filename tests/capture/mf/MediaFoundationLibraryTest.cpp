// Media Foundation found at run time: where a DLL of it is missing (Windows N editions without the
// Media Feature Pack) the program learns which, and the user what to install.
#include "capture/mf/MediaFoundationLibrary.h"

#include "capture/CaptureError.h"

#include <gtest/gtest.h>
#include <string>

namespace quintarn {
namespace {

struct MissingCase {
    const char* name;
    MediaFoundationLibrary::DllNames dlls;
    const char* missing;
};

void PrintTo(const MissingCase& missing, std::ostream* out)
{
    *out << missing.name;
}

class MediaFoundationMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MediaFoundationMissing, SaysWhatIsMissingAndWhereToGetIt)
{
    std::string failure;
    try {
        MediaFoundationLibrary library(GetParam().dlls);
    } catch (const CaptureError& error) {
        failure = error.what();
    }
    EXPECT_EQ(failure, MediaFoundationLibrary::missingText(GetParam().missing));
    EXPECT_NE(failure.find(std::string("(") + GetParam().missing + " is missing)"), std::string::npos)
        << failure;
    EXPECT_NE(failure.find("Media Feature Pack"), std::string::npos) << failure;
    EXPECT_NE(failure.find("the test pattern's too"), std::string::npos)
        << "says that the test pattern needs it too";
}

INSTANTIATE_TEST_SUITE_P(
    Dlls, MediaFoundationMissing,
    ::testing::Values(
        MissingCase{
            "Platform", {L"mfplat-not-here.dll", L"mf.dll", L"mfreadwrite.dll"}, "mfplat-not-here.dll"},
        MissingCase{"Devices", {L"mfplat.dll", L"mf-not-here.dll", L"mfreadwrite.dll"}, "mf-not-here.dll"},
        MissingCase{"SourceReader",
                    {L"mfplat.dll", L"mf.dll", L"mfreadwrite-not-here.dll"},
                    "mfreadwrite-not-here.dll"},
        // A DLL of that name without Media Foundation's entry points in it.
        MissingCase{
            "EntryPoint", {L"kernel32.dll", L"mf.dll", L"mfreadwrite.dll"}, "MFStartup in kernel32.dll"}),
    [](const ::testing::TestParamInfo<MissingCase>& named) { return std::string(named.param.name); });

TEST(MediaFoundationLibrary, TheSystemsOwnIsFoundWhole)
{
    const MediaFoundationLibrary& library = MediaFoundationLibrary::forProcess();
    EXPECT_NE(library.startup, nullptr);
    EXPECT_NE(library.createSample, nullptr);
    EXPECT_NE(library.enumDeviceSources, nullptr);
    EXPECT_NE(library.createSourceReaderFromMediaSource, nullptr);
    EXPECT_EQ(&library, &MediaFoundationLibrary::forProcess()) << "loaded once";
}

}  // namespace
}  // namespace quintarn
