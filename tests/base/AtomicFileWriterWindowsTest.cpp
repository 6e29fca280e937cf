// Whole-file writes on Windows: the file appears only once whole, replaces an older one, takes any
// name, and a failure leaves the older one and no temporary file behind.
#include "base/AtomicFileWriter.h"
#include "base/OperationError.h"
#include "base/PathText.h"
#include "base/win32/UniqueHandle.h"
#include "base/win32/WindowsErrorText.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace quintarn {
namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(utf8FromPath(entry.path().filename()));
    }
    return names;
}

std::string failureOf(const std::string& path, const std::string& text)
{
    try {
        AtomicFileWriter file(path);
        file.write(text.data(), text.size());
        file.commit();
    } catch (const OperationError& error) {
        return error.description();
    }
    return {};
}

TEST(AtomicFileWriterWindows, WritesGatheredPiecesAndReplacesTheOldFile)
{
    testing::TemporaryFolder temp;
    const auto path = temp.path() / "frame.BMP";
    testing::writeFile(path, "old frame");
    std::string first = "head:";
    std::string large(300 * 1024, 'x');  // larger than one gathered write
    std::string last = ":tail";
    {
        AtomicFileWriter file(utf8FromPath(path));
        std::vector<FilePiece> pieces{
            {first.data(), first.size()}, {large.data(), large.size()}, {last.data(), last.size()}};
        file.write(pieces);
        EXPECT_EQ(testing::fileText(path), "old frame") << "not replaced before commit";
        file.commit();
    }
    EXPECT_EQ(testing::fileText(path), first + large + last);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"frame.BMP"});
}

TEST(AtomicFileWriterWindows, AFailureNamesPathAndCauseAndKeepsTheOldFile)
{
    testing::TemporaryFolder temp;
    const auto path = temp.path() / "frame.BMP";
    testing::writeFile(path, "old frame");
    {
        // Another program holds the file open and lets nobody replace it.
        UniqueHandle held(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
        const std::string failure = failureOf(utf8FromPath(path), "new frame");
        EXPECT_EQ(failure.rfind("Cannot write " + utf8FromPath(path) + ": ", 0), 0u) << failure;
        EXPECT_GT(failure.size(), ("Cannot write " + utf8FromPath(path) + ": ").size())
            << "the cause is given";
    }
    EXPECT_EQ(testing::fileText(path), "old frame");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"frame.BMP"}) << "no temporary file may remain";

    const auto missing = utf8FromPath(temp.path() / "Images" / "frame.BMP");
    EXPECT_EQ(failureOf(missing, "new frame"),
              "Cannot write " + missing + ": " + windowsErrorText(ERROR_PATH_NOT_FOUND));
}

TEST(AtomicFileWriterWindows, NamesBeyondTheCodePageAreWrittenAsGiven)
{
    testing::TemporaryFolder temp;
    const std::string folder = utf8FromPath(temp.path());
    const std::string path =
        folder + "\\Caf\xC3\xA9 \xE2\x9C\x93 \xE5\x86\x99\xE7\x9C\x9F.BMP";  // Café ✓ 写真
    EXPECT_EQ(failureOf(path, "frame"), "");
    EXPECT_EQ(testing::fileText(pathFromUtf8(path)), "frame");
    EXPECT_EQ(namesIn(temp.path()).size(), 1u);

    const std::string invalid = folder + "\\frame\xFF.BMP";
    EXPECT_EQ(failureOf(invalid, "frame").rfind("Cannot write " + invalid + ": ", 0), 0u)
        << "a name that is no UTF-8 is refused, not changed";
    EXPECT_EQ(namesIn(temp.path()).size(), 1u);
}

}  // namespace
}  // namespace quintarn
