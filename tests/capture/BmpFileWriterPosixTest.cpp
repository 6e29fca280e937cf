// The bitmap writer's files as POSIX systems have them: ordinary permissions, and failures that
// need process-wide state.
#include "capture/BmpFileWriter.h"
#include "capture/CaptureError.h"
#include "support/FileContents.h"
#include "support/ForkedChild.h"
#include "support/TemporaryFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quintarn {
namespace {

// A 640 x 480 picture of one grey.
struct GreyPicture {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(640 * 480 * 3, 0x80);
    PackedBgrFrame frame{bytes.data(), 640, 480, 640 * 3, 3};
};

TEST(BmpFileWriterPermissions, ASavedFrameGetsOrdinaryFilePermissions)
{
    testing::TemporaryFolder temp;
    const GreyPicture picture;
    const auto path = temp.path() / "TimeLapse_001.BMP";
    BmpFileWriter::write(path.string(), picture.frame);

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// Failures that need process-wide state run in a child: a read-only folder (as an ordinary user,
// since root writes anywhere) and a file-size limit that a write crosses halfway. Each replaces an
// older file of the same name, which must survive untouched.
struct ChildFailureCase {
    const char* name;
    const char* expectedCause;
    bool readOnlyFolder;
    rlim_t fileSizeLimitBytes;  // RLIM_INFINITY for none
};

// The case's name: without it CTest names the case by the parameter's bytes, pointers that differ
// from build to build.
void PrintTo(const ChildFailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class BmpFileWriterChildFailure : public ::testing::TestWithParam<ChildFailureCase> {};

TEST_P(BmpFileWriterChildFailure, LeavesNoPartialFileAndKeepsTheOldOne)
{
    const ChildFailureCase c = GetParam();
    testing::TemporaryFolder temp;
    const auto images = temp.path() / "Images";
    std::filesystem::create_directory(images);
    const auto path = images / "TimeLapse_001.BMP";
    {
        std::ofstream(path) << "old frame";
    }
    const GreyPicture picture;

    if (c.readOnlyFolder) {
        std::filesystem::permissions(temp.path(), std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::group_exec |
                                                      std::filesystem::perms::others_exec);
        std::filesystem::permissions(
            images, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    }
    const std::string outcome = testing::runInChildProcess([&]() -> std::string {
        if (c.readOnlyFolder && geteuid() == 0 && setuid(65534) != 0) {
            return "<setuid failed>";
        }
        if (c.fileSizeLimitBytes != RLIM_INFINITY) {
            const rlimit limit{c.fileSizeLimitBytes, c.fileSizeLimitBytes};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return "<setrlimit failed>";
            }
        }
        try {
            BmpFileWriter::write(path.string(), picture.frame);
            return "written";
        } catch (const CaptureError& error) {
            return error.description();
        }
    });

    EXPECT_EQ(outcome, "Cannot write " + path.string() + ": " + c.expectedCause);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(images)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"TimeLapse_001.BMP"}) << "no temporary file may remain";
    EXPECT_EQ(testing::fileText(path), "old frame");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BmpFileWriterChildFailure,
    ::testing::Values(ChildFailureCase{"ReadOnlyFolder", "Permission denied", true, RLIM_INFINITY},
                      ChildFailureCase{"FileSizeLimitMidWrite", "File too large", false, 100000},
                      ChildFailureCase{"FileSizeLimitAtZero", "File too large", false, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace quintarn
