// A C library error's words: those this system's users know from its other messages.
#include "base/SystemErrorText.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <system_error>

#ifdef _WIN32
#include "base/win32/WindowsErrorText.h"

#include <windows.h>
#endif

namespace quintarn {
namespace {

TEST(SystemErrorText, WordsAnErrorAsTheSystemsOtherMessagesDo)
{
#ifdef _WIN32
    // The frame writer's words for the same condition (the system's own), not the C runtime's.
    EXPECT_EQ(textOfErrorNumber(EACCES), windowsErrorText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(textOfErrorNumber(ENOSPC), windowsErrorText(ERROR_DISK_FULL));
    EXPECT_EQ(textOfErrorNumber(ENOENT), windowsErrorText(ERROR_PATH_NOT_FOUND));
    EXPECT_NE(textOfErrorNumber(EACCES), "Permission denied");
#else
    EXPECT_EQ(textOfErrorNumber(EACCES), "Permission denied");
    EXPECT_EQ(textOfErrorNumber(ENOSPC), "No space left on device");
#endif
    // One with no counterpart keeps the C library's words.
    EXPECT_EQ(textOfErrorNumber(EDOM), std::generic_category().message(EDOM));
}

}  // namespace
}  // namespace quintarn
