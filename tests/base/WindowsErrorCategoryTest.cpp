#include "base/win32/WindowsErrorCategory.h"

#include "base/win32/WindowsErrorText.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace quintarn {
namespace {

TEST(WindowsErrorCategory, SaysWhatTheErrorIsInWindowsWords)
{
    const std::string message = std::error_code(ERROR_FILE_NOT_FOUND, windowsErrorCategory()).message();
    // Windows' wording differs between versions and languages; its number alone, or the C++
    // runtime's "Unknown error code", is no message.
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find("Unknown error"), std::string::npos) << message;
    EXPECT_EQ(message.find("error 0x"), std::string::npos) << message;
    EXPECT_NE(message.back(), '\n') << message;
    // The one text of the system's errors, as the other failures word them.
    EXPECT_EQ(message, windowsErrorText(ERROR_FILE_NOT_FOUND));
    // A code Windows has no words for is still named.
    EXPECT_EQ(std::error_code(0x2FFFFFFF, windowsErrorCategory()).message(), "error 0x2FFFFFFF");
}

TEST(WindowsErrorCategory, ComparesWithThePortableConditions)
{
    EXPECT_EQ(std::error_code(ERROR_FILE_EXISTS, windowsErrorCategory()), std::errc::file_exists);
    EXPECT_EQ(std::error_code(ERROR_ALREADY_EXISTS, windowsErrorCategory()), std::errc::file_exists);
    EXPECT_EQ(std::error_code(ERROR_PATH_NOT_FOUND, windowsErrorCategory()),
              std::errc::no_such_file_or_directory);
    EXPECT_NE(std::error_code(ERROR_ACCESS_DENIED, windowsErrorCategory()), std::errc::file_exists);
}

}  // namespace
}  // namespace quintarn
